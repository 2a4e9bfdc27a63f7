/*
 * Turns a path, file, stream or memory block into a sound made by the device the loader was
 * initialised with. A path opens a file, a file opens a stream, and a stream is read whole into a
 * buffer. Every route ends in the memory overload, which asks the device for a sound and loads the
 * bytes into it.
 */
#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"
#include "vell/stream.h"

namespace vell {
namespace {

// Every source reduces to bytes in memory, which the sound copies.
class SoundLoader : public RefCounted<ISoundLoader> {
public:
    ISound* Load(IFile* file) override {
        if (!IsReady() || !file) return nullptr;
        auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
        return Load(stream.Get());
    }

    ISound* Load(const char16_t* path) override {
        if (!IsReady()) return nullptr;
        auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
        return Load(file.Get());
    }

    ISound* Load(const void* data, uint32_t size) override {
        if (!IsReady()) return nullptr;
        // A device that is not ready gives no sound. A sound that rejects the bytes is released
        // here by its Ref rather than returned.
        auto sound = Ref<ISound>::Adopt(device_->CreateSound());
        if (!sound || !sound->Load(data, size)) return nullptr;
        return sound.Detach();
    }

    ISound* Load(IInputStream* stream) override {
        if (!IsReady() || !stream) return nullptr;
        auto bytes = Ref<IBuffer>::Adopt(CreateBufferFromStream(stream));
        if (!bytes) return nullptr;
        return Load(bytes->GetPointer(0), bytes->GetSize());
    }

    bool Initialize(ISoundDevice* device) override {
        Finalize();
        if (!device) return false;
        device_ = Ref<ISoundDevice>::Share(device);
        return true;
    }

    void Finalize() override { device_.Reset(); }
    bool IsReady() override { return static_cast<bool>(device_); }

private:
    Ref<ISoundDevice> device_;
};

}  // namespace

ISoundLoader* CreateSoundLoader(ISoundDevice* device) {
    return CreateInitialized<SoundLoader, ISoundLoader>(device);
}

}  // namespace vell
