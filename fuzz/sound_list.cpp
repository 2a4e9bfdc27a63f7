// The sound list loader, then a lookup of the numbers a list usually holds.
// Sounds come from a loader that makes none: only the list is under test.
#include "core/object/ref_counted.h"
#include "fuzz/fuzz_input.h"
#include "vell/sound.h"

using namespace vell;

namespace {

class NoSounds final : public RefCounted<ISoundLoader> {
public:
    ISound* Load(IFile* file) override {
        if (file) sink_ = sink_ + file->GetSize();
        return nullptr;
    }
    ISound* Load(const char16_t*) override { return nullptr; }
    ISound* Load(const void*, uint32_t) override { return nullptr; }
    ISound* Load(IInputStream*) override { return nullptr; }
    bool Initialize(ISoundDevice*) override { return true; }
    void Finalize() override {}
    bool IsReady() override { return true; }

private:
    volatile uint32_t sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto files = fuzz::OneFile(u"sounds.xml", data, size);
    auto loader = Ref<ISoundLoader>::Adopt(new NoSounds());
    auto manager = Ref<ISoundManager>::Adopt(CreateSoundManager(loader.Get(), files.Get()));
    if (!manager->Load(u"sounds.xml")) return 0;
    for (int32_t number = -1; number < 8; ++number) Ref<ISound>::Adopt(manager->GetSound(number));
    return 0;
}
