#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstring>

#include "core/image/abstract_image_loader.h"
#include "core/image/image_loaders.h"
#include "core/image/jpeg_tables.h"

// stb_image is built here, private to this file, with only the formats the
// picture loader reads compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace vell {
namespace {

// The formats read, by their leading bytes, with the most pixels one byte of
// data can describe: 1-bit BMP rows; a JPEG codes at least one bit per 8x8
// block; a 12-bit LZW code of a GIF stands for at most 4096 pixels. A header
// promising more than that is refused before any pixel memory is allocated.
struct Signature {
    const char* bytes;
    size_t length;
    uint64_t pixelsPerByte;
    // Structure the decoder would trust; null when nothing needs checking.
    bool (*isSound)(const uint8_t* data, size_t size);
};
constexpr Signature kSignatures[] = {
    {"BM", 2, 8, nullptr},
    {"\xFF\xD8\xFF", 3, 512, JpegHuffmanTablesFit},
    {"GIF87a", 6, 2731, nullptr},
    {"GIF89a", 6, 2731, nullptr},
};

const Signature* Identify(const uint8_t* data, uint32_t size) {
    for (const Signature& s : kSignatures)
        if (size >= s.length && std::memcmp(data, s.bytes, s.length) == 0) return &s;
    return nullptr;
}

// Only a picture of a format read here, whose structure is sound and whose
// size the data can hold, reaches the decoder.
bool Admit(const uint8_t* bytes, uint32_t size) {
    const Signature* format = Identify(bytes, size);
    if (!format || size > uint32_t(INT_MAX)) return false;
    if (format->isSound && !format->isSound(bytes, size)) return false;
    int width = 0, height = 0, channels = 0;
    return stbi_info_from_memory(bytes, int(size), &width, &height, &channels) &&
           uint64_t(width) * uint64_t(height) <= uint64_t(size) * format->pixelsPerByte;
}

// Feeds stb_image and notes whether it asked for bytes beyond the end: it
// would read zeros there, but a truncated picture is refused instead.
struct Feed {
    const uint8_t* data;
    size_t size;
    size_t position;
    bool overrun;

    static int Read(void* user, char* out, int count) {
        auto* feed = static_cast<Feed*>(user);
        const size_t n = std::min(size_t(count), feed->size - feed->position);
        if (n == 0) feed->overrun = true;
        std::memcpy(out, feed->data + feed->position, n);
        feed->position += n;
        return int(n);
    }
    static void Skip(void* user, int count) {
        auto* feed = static_cast<Feed*>(user);
        if (count < 0 || size_t(count) > feed->size - feed->position) {
            feed->overrun = count > 0;
            feed->position = count > 0 ? feed->size : feed->position;
            return;
        }
        feed->position += size_t(count);
    }
    static int AtEnd(void* user) {
        const auto* feed = static_cast<const Feed*>(user);
        return feed->position >= feed->size;
    }
};

// Transparency is not kept: the result is always 24-bit.
class PictureImageLoader : public AbstractImageLoader {
public:
    IImageBuffer* LoadFromMemory(const void* data, uint32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (!Admit(bytes, size)) return nullptr;
        int width = 0, height = 0, channels = 0;
        Feed feed{bytes, size, 0, false};
        const stbi_io_callbacks io{Feed::Read, Feed::Skip, Feed::AtEnd};
        stbi_uc* rgb = stbi_load_from_callbacks(&io, &feed, &width, &height, &channels, 3);
        if (!rgb || feed.overrun) {
            stbi_image_free(rgb);
            return nullptr;
        }
        IImageBuffer* image = CreateImageBuffer(width, height, PIXELFORMAT_R8G8B8);
        if (image) {
            StoreBlueFirst(rgb, *image->Lock());
            image->Unlock();
        }
        stbi_image_free(rgb);
        return image;
    }

private:
    static void StoreBlueFirst(const stbi_uc* rgb, const ImageLock& lock) {
        for (int32_t y = 0; y < lock.height; ++y) {
            uint8_t* out = static_cast<uint8_t*>(lock.bits) + ptrdiff_t(y) * lock.pitch;
            for (int32_t x = 0; x < lock.width; ++x, rgb += 3, out += 3) {
                out[0] = rgb[2];
                out[1] = rgb[1];
                out[2] = rgb[0];
            }
        }
    }
};

}  // namespace

IImageLoader* CreatePictureImageLoader() { return new PictureImageLoader(); }

}  // namespace vell
