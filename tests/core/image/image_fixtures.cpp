/*
 * Builds small image files in memory for the loader and saver tests. PNGs come from libpng,
 * writing through a callback into a byte vector. TGA and BMP files are assembled by hand with
 * little-endian fields, JPEGs come from stb_image_write (compiled here as a static implementation
 * with its warnings silenced), and the GIF is a fixed byte list. PixelAt reads one pixel back
 * through Lock and Unlock, and FixChunkCrc lets a test edit a PNG chunk and still keep a valid
 * checksum.
 */
#include "image_fixtures.h"

#include <png.h>
#include <cstddef>
#include <zlib.h>

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace vell::fixtures {
namespace {

// libpng calls this for each piece of output; the io pointer is the Bytes that EncodePng
// registered, so the pieces are appended in the order written.
void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writes the low byte first, for example 0x1234 becomes 34 12; anything above 16 bits is dropped
// by the casts.
void PutU16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The low half goes first, so all four bytes are little-endian: 54 becomes 36 00 00 00.
void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

}  // namespace

Bytes EncodePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the partly written output is dropped and empty
    // Bytes are returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are taken three at a time as RGB; a trailing one or two leftover bytes are
    // ignored.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    png_write_info(png, info);
    // The pixels must already be packed into equal rows. The default 2x2 8-bit RGB spec with 12
    // bytes gives 6 bytes per row.
    const size_t rowBytes = spec.pixels.size() / spec.height;
    std::vector<png_bytep> rows;
    for (uint32_t y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.pixels.data() + y * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void FixChunkCrc(Bytes& png, size_t chunkStart, uint32_t dataLength) {
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The CRC covers the
    // type and the data, hence start + 4 and length + 4, and it is stored big-endian right after
    // the data.
    const uint32_t crc = uint32_t(crc32(0, png.data() + chunkStart + 4, dataLength + 4));
    uint8_t* at = png.data() + chunkStart + 8 + dataLength;
    at[0] = uint8_t(crc >> 24);
    at[1] = uint8_t(crc >> 16);
    at[2] = uint8_t(crc >> 8);
    at[3] = uint8_t(crc);
}

Bytes MakeTga(uint16_t width, uint16_t height, uint8_t depth, const Bytes& pixels, bool footer,
              uint8_t descriptor) {
    // After this fixed prefix come the little-endian width and height, then the depth and
    // descriptor bytes, then the raw pixels.
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(b, width);
    PutU16(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), pixels.begin(), pixels.end());
    if (footer) {
        PutU32(b, 0);
        PutU32(b, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        // sizeof counts the terminating NUL, so the signature adds 18 bytes, and with the two
        // offsets the footer is 26 bytes.
        b.insert(b.end(), signature, signature + sizeof signature);
    }
    return b;
}

Bytes MakeBmp24(int32_t width, int32_t height, const Bytes& topDownBgr) {
    // Rows are padded to a multiple of 4 bytes; width 3 gives 9 bytes, padded to 12.
    const uint32_t rowBytes = uint32_t(width) * 3;
    const uint32_t padded = (rowBytes + 3) & ~3u;
    Bytes b = {'B', 'M'};
    // The 54-byte header is a 14-byte file header and a 40-byte info header; the file size adds
    // the padded rows.
    PutU32(b, 54 + padded * uint32_t(height));
    PutU32(b, 0);
    PutU32(b, 54);
    PutU32(b, 40);
    PutU32(b, uint32_t(width));
    PutU32(b, uint32_t(height));
    PutU16(b, 1);
    PutU16(b, 24);
    // These six zero words fill the rest of the 40-byte info header: compression, image size, both
    // resolutions and both colour counts.
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    // A positive height means bottom-up, so the last input row is written first, each followed by
    // its zero padding.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = topDownBgr.data() + size_t(y) * rowBytes;
        b.insert(b.end(), row, row + rowBytes);
        b.insert(b.end(), padded - rowBytes, 0);
    }
    return b;
}

Bytes MakeJpeg(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    Bytes rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {red, green, blue});
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<Bytes*>(context);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, 3, rgb.data(), 100);
    return out;
}

Bytes PixelAt(IImageBuffer* image, int32_t x, int32_t y) {
    const ImageLock* lock = image->Lock();
    // Bytes per pixel: 2 for R5G6B5, 3 for R8G8B8, and 4 for every other format.
    const int32_t bytes = lock->format == PIXELFORMAT_R5G6B5 ? 2 : lock->format == PIXELFORMAT_R8G8B8 ? 3 : 4;
    // ptrdiff_t keeps the row offset signed, so a negative pitch steps backwards from bits.
    const uint8_t* p = static_cast<const uint8_t*>(lock->bits) + ptrdiff_t(y) * lock->pitch + x * bytes;
    // The bytes are copied out before Unlock, so the result does not point into the buffer.
    Bytes out(p, p + bytes);
    image->Unlock();
    return out;
}

Bytes TwoFrameGif() {
    // Global colour table: red, black. Each frame is 1x1, 2-bit LZW: clear,
    // one index, end of information.
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
            0xFF, 0, 0, 0, 0, 0,
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,
            ';'};
}

}  // namespace vell::fixtures
