/*
 * Writes a BMP as a 54-byte header followed by rows from WriteRowsBottomUp padded to 4 bytes.
 * PutU16 and PutU32 store fields little-endian.
 */
#include <array>

#include "core/image/abstract_image_saver.h"
#include "core/image/pixel_copy.h"

namespace vell {
namespace {

constexpr uint32_t kPixelOffset = 54;
constexpr uint32_t kInfoHeaderSize = 40;

void PutU16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
    // For example, 0x12345678 is written as the bytes 78 56 34 12.
    PutU16(at, value & 0xFFFF);
    PutU16(at + 2, value >> 16);
}

// An uncompressed bottom-up BMP holding the pixel bytes as they are (16-bit
// images keep the engine's 5-6-5 layout). The file-size field stays 0.
class BitmapImageSaver : public AbstractImageSaver {
public:
    bool WriteImage(const ImageLock* image, IOutputStream* stream) override {
        if (!image || !stream || !IsWritable(*image)) return false;
        // Zero-initialised, so the fields left unset (file size, compression, image size,
        // resolution, colour counts) stay 0.
        std::array<uint8_t, kPixelOffset> header{};
        header[0] = 'B';
        header[1] = 'M';
        // The offset is 54: a 14-byte file header plus the 40-byte info header.
        PutU32(&header[10], kPixelOffset);
        PutU32(&header[14], kInfoHeaderSize);
        PutU32(&header[18], uint32_t(image->width));
        // A positive height marks bottom-up rows, matching the row order written.
        PutU32(&header[22], uint32_t(image->height));
        PutU16(&header[26], 1);
        // The bit depth comes from the byte count; for example, 4 bytes gives 32.
        PutU16(&header[28], uint32_t(BytesPerPixel(image->format)) * 8);
        return WriteBytes(stream, header.data(), kPixelOffset) &&
               WriteRowsBottomUp(*image, stream, 4);
    }
};

}  // namespace

IImageSaver* CreateBitmapImageSaver() { return new BitmapImageSaver(); }

}  // namespace vell
