// One image loader (chosen when built: VELL_FUZZ_IMAGE_LOADER), every pixel
// of what it decodes read back.
#include "core/image/image_loaders.h"
#include "fuzz/fuzz_input.h"
#include "vell/image_loader.h"

using namespace vell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // VELL_FUZZ_IMAGE_LOADER names the loader factory at build time.
    auto loader = Ref<IImageLoader>::Adopt(VELL_FUZZ_IMAGE_LOADER());
    auto image = Ref<IImageBuffer>::Adopt(loader->Load(data, static_cast<uint32_t>(size)));
    if (!image) return 0;
    ImageLock* lock = image->Lock();
    if (!lock) return 0;
    // R8G8B8 takes 3 bytes, R5G6B5 takes 2, and every other format is counted as 4.
    const int32_t bytesPerPixel = lock->format == PIXELFORMAT_R8G8B8 ? 3 : lock->format == PIXELFORMAT_R5G6B5 ? 2 : 4;
    // Traps before any pixel is read on negative sizes or on a pitch too small for one row: width
    // 10 at 3 bytes needs a pitch of at least 30.
    if (lock->width < 0 || lock->height < 0 || lock->pitch < lock->width * bytesPerPixel) __builtin_trap();
    const auto* bits = static_cast<const uint8_t*>(lock->bits);
    volatile uint32_t sum = 0;
    for (int32_t y = 0; y < lock->height; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(lock->pitch);
        // Touches every pixel byte of each row but not the padding past width * bytesPerPixel.
        for (int32_t x = 0; x < lock->width * bytesPerPixel; ++x) sum = sum + row[x];
    }
    image->Unlock();
    return 0;
}
