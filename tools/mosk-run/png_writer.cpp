/*
 * Converts a locked A8R8G8B8 image buffer into packed RGB rows and writes them to a PNG file with
 * libpng. Any other pixel format or an empty size returns false without writing. Once a lock is
 * obtained, it is released on every path.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Closes the file when it leaves scope, including when a libpng error has jumped back to the
// setjmp.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

}  // namespace

bool WritePng(const std::string& path, vell::IImageBuffer* image) {
    if (!image) return false;
    const vell::ImageLock* lock = image->Lock();
    if (!lock) return false;
    bool written = false;
    if (lock->format == vell::PIXELFORMAT_A8R8G8B8 && lock->width > 0 && lock->height > 0) {
        const auto width = static_cast<size_t>(lock->width);
        // Rows as RGB; the back buffer's alpha carries no meaning on screen.
        std::vector<uint8_t> rgb(width * 3 * static_cast<size_t>(lock->height));
        for (int32_t y = 0; y < lock->height; ++y) {
            // Rows are addressed by pitch, which need not equal width * 4.
            const auto* row = static_cast<const uint8_t*>(lock->bits) + static_cast<ptrdiff_t>(y) * lock->pitch;
            uint8_t* out = &rgb[static_cast<size_t>(y) * width * 3];
            for (size_t x = 0; x < width; ++x) {
                // Byte 2 of each 4-byte pixel is taken as red, byte 1 as green and byte 0 as blue;
                // byte 3 is dropped.
                out[x * 3] = row[x * 4 + 2];
                out[x * 3 + 1] = row[x * 4 + 1];
                out[x * 3 + 2] = row[x * 4];
            }
        }
        FileCloser file{std::fopen(path.c_str(), "wb")};
        png_structp png = file.file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        // A libpng error longjmps back here with a nonzero result, which skips setting written to
        // true.
        if (info && !setjmp(png_jmpbuf(png))) {
            png_init_io(png, file.file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(lock->width), static_cast<png_uint_32>(lock->height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int32_t y = 0; y < lock->height; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
            png_write_end(png, info);
            written = true;
        }
        // The write structures are freed on both the success path and the error path.
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    image->Unlock();
    return written;
}
