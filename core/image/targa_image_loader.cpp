#include <cstring>

#include "core/image/abstract_image_loader.h"
#include "core/image/image_loaders.h"
#include "core/image/pixel_copy.h"

namespace vell {
namespace {

constexpr uint32_t kHeaderSize = 18;
constexpr uint32_t kFooterSize = 26;
constexpr char kSignature[] = "TRUEVISION-XFILE.";  // at offset 8 of the footer

uint32_t ReadU16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Only uncompressed true-colour files with the version-2 footer are read; the
// header's identification length, colour map, image type and origin bits are
// not consulted, so every file is read bottom row first.
class TargaImageLoader : public AbstractImageLoader {
public:
    IImageBuffer* LoadFromMemory(const void* data, uint32_t size) override {
        if (!IsTarga(data, size)) return nullptr;
        const uint8_t* header = GetHeader(data, size);
        const int32_t width = int32_t(ReadU16(header + 12));
        const int32_t height = int32_t(ReadU16(header + 14));
        const PixelFormat format = SourceFormat(header[16]);
        if (format == 0) return nullptr;
        // The pixels must lie between the header and the footer.
        const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * BytesPerPixel(format);
        if (pixelBytes > size - kHeaderSize - kFooterSize) return nullptr;

        IImageBuffer* image = CreateImageBuffer(width, height, PIXELFORMAT_A8R8G8B8);
        if (!image) return nullptr;
        const ImageLock file{width, height, width * BytesPerPixel(format),
                             const_cast<uint8_t*>(GetPixels(data, size)), format};
        CopyPixels(file, *image->Lock(), {0, height, width, 0});
        image->Unlock();
        return image;
    }

    bool IsTarga(const void* data, uint32_t size) const {
        // More than the header, the footer and room for anything between.
        return data && size > 43 &&
               std::memcmp(GetFooter(data, size) + 8, kSignature, sizeof kSignature - 1) == 0;
    }
    const uint8_t* GetHeader(const void* data, uint32_t) const {
        return static_cast<const uint8_t*>(data);
    }
    const uint8_t* GetFooter(const void* data, uint32_t size) const {
        return static_cast<const uint8_t*>(data) + size - kFooterSize;
    }
    const uint8_t* GetPixels(const void* data, uint32_t) const {
        return static_cast<const uint8_t*>(data) + kHeaderSize;
    }

private:
    // 16-bit files hold the engine's 5-6-5 layout, not TGA's 5-5-5.
    static PixelFormat SourceFormat(uint8_t depth) {
        switch (depth) {
            case 16: return PIXELFORMAT_R5G6B5;
            case 24: return PIXELFORMAT_R8G8B8;
            case 32: return PIXELFORMAT_A8R8G8B8;
            default: return PixelFormat(0);
        }
    }
};

}  // namespace

IImageLoader* CreateTargaImageLoader() { return new TargaImageLoader(); }

}  // namespace vell
