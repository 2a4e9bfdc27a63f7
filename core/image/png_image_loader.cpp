#include <png.h>
#include <cstddef>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "core/image/abstract_image_loader.h"
#include "core/image/image_loaders.h"

namespace vell {
namespace {

struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Reading past the block is a libpng error like any other damage.
void ReadFromCursor(png_structp png, png_bytep out, size_t count) {
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    if (count > cursor->size - cursor->position) png_error(png, "truncated");
    std::memcpy(out, cursor->data + cursor->position, count);
    cursor->position += count;
}

// Failures are reported by a null result only, never printed.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// Deflate cannot shrink data by more than about 1032:1, so a header whose
// pixels could not fit in the remaining bytes is refused before any pixel
// memory is allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;

bool PixelsCanFit(png_structp png, png_infop info, const Cursor& cursor) {
    const uint64_t rawBytes = uint64_t(png_get_rowbytes(png, info)) * png_get_image_height(png, info);
    return rawBytes <= (cursor.size - cursor.position) * kMaxDeflateRatio;
}

PixelFormat FormatOf(png_structp png, png_infop info) {
    switch (png_get_channels(png, info) * png_get_bit_depth(png, info)) {
        case 24: return PIXELFORMAT_R8G8B8;
        case 32: return PIXELFORMAT_A8R8G8B8;
        default: return PixelFormat(0);
    }
}

// Only plain pointers live across setjmp: a longjmp skips destructors.
IImageBuffer* Decode(png_structp png, png_infop info, Cursor* cursor) {
    IImageBuffer* volatile image = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (image) image->Release();
        return nullptr;
    }
    png_set_read_fn(png, cursor, ReadFromCursor);
    png_read_info(png, info);
    if (!PixelsCanFit(png, info, *cursor)) return nullptr;
    // Palette to RGB, gray below 8 bits to 8 bits, a transparency chunk to
    // alpha; blue first. 16-bit channels and gray stay as they are (refused).
    png_set_expand(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const PixelFormat format = FormatOf(png, info);
    if (format == 0) return nullptr;
    image = CreateImageBuffer(int32_t(png_get_image_width(png, info)),
                              int32_t(png_get_image_height(png, info)), format);
    if (!image) return nullptr;
    const ImageLock* lock = image->Lock();
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < lock->height; ++y)
            png_read_row(png, static_cast<png_bytep>(lock->bits) + ptrdiff_t(y) * lock->pitch,
                         nullptr);
    png_read_end(png, nullptr);
    image->Unlock();
    return image;
}

class PngImageLoader : public AbstractImageLoader {
public:
    IImageBuffer* LoadFromMemory(const void* data, uint32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (png_sig_cmp(bytes, 0, std::min<size_t>(size, 8)) != 0) return nullptr;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
        if (!png) return nullptr;
        png_infop info = png_create_info_struct(png);
        IImageBuffer* image = nullptr;
        if (info) {
            Cursor cursor{bytes, size, 0};
            image = Decode(png, info, &cursor);
        }
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return image;
    }
};

}  // namespace

IImageLoader* CreatePngImageLoader() { return new PngImageLoader(); }

}  // namespace vell
