/*
 * Creates effects from a path, a file, a stream or bytes by turning each form into the next: path
 * to file, file to input stream, stream to buffer, and buffer to bytes. The bytes go to an effect
 * made by the renderer and then loaded. A null input or any failed step gives null.
 */
#include "core/object/ref_counted.h"
#include "vell/effect.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/stream.h"

namespace vell {

namespace {

// Every form reduces to the bytes in memory, each intermediate object
// released as soon as the next one exists.
class EffectLoader : public RefCounted<IEffectLoader> {
public:
    ~EffectLoader() override { Finalize(); }

    IEffect* Load(IFile* file) override {
        if (!file) return nullptr;
        auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
        return Load(stream.Get());
    }

    IEffect* Load(const char16_t* path) override {
        auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
        return Load(file.Get());
    }

    IEffect* Load(IInputStream* stream) override {
        if (!stream) return nullptr;
        auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromStream(stream));
        if (!buffer) return nullptr;
        return Load(buffer->GetPointer(0), buffer->GetSize());
    }

    // On a failed Load the local reference releases the new effect; on success Detach passes it to
    // the caller.
    IEffect* Load(const void* data, uint32_t bytes) override {
        if (!IsValid()) return nullptr;
        auto effect = Ref<IEffect>::Adopt(renderer_->CreateEffect());
        if (!effect || !effect->Load(data, bytes)) return nullptr;
        return effect.Detach();
    }

    // A null renderer leaves the loader invalid, and every Load then returns null.
    bool Initialize(IRenderer* renderer) {
        Finalize();
        renderer_ = Ref<IRenderer>::Share(renderer);
        return IsValid();
    }
    void Finalize() { renderer_.Reset(); }
    bool IsValid() const { return renderer_.Get() != nullptr; }

private:
    Ref<IRenderer> renderer_;
};

}  // namespace

VELL_API IEffectLoader* CreateEffectLoader(IRenderer* renderer) {
    return CreateInitialized<EffectLoader, IEffectLoader>(renderer);
}

}  // namespace vell
