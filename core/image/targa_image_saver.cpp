#include <array>
#include <cstddef>

#include "core/image/abstract_image_saver.h"
#include "core/image/pixel_copy.h"

namespace vell {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kDescriptor = 8;
// Extension and developer-area offsets (none), then the version-2 signature.
constexpr uint8_t kFooter[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V',
                                 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

// An uncompressed TGA, bottom row first, with the version-2 footer: exactly
// what the TGA loader reads back.
class TargaImageSaver : public AbstractImageSaver {
public:
    bool WriteImage(const ImageLock* image, IOutputStream* stream) override {
        // The header holds 16-bit sizes; a larger image cannot be described.
        if (!image || !stream || !IsWritable(*image) || image->width > 0xFFFF ||
            image->height > 0xFFFF)
            return false;
        std::array<uint8_t, kHeaderSize> header{};
        header[2] = kUncompressedTrueColour;
        header[12] = uint8_t(image->width);
        header[13] = uint8_t(image->width >> 8);
        header[14] = uint8_t(image->height);
        header[15] = uint8_t(image->height >> 8);
        header[16] = uint8_t(BytesPerPixel(image->format) * 8);
        header[17] = kDescriptor;
        return WriteBytes(stream, header.data(), kHeaderSize) &&
               WriteRowsBottomUp(*image, stream, 1) &&
               WriteBytes(stream, kFooter, sizeof kFooter);
    }
};

}  // namespace

IImageSaver* CreateTargaImageSaver() { return new TargaImageSaver(); }

}  // namespace vell
