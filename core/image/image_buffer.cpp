/*
 * Implements IImageBuffer as a calloc'd pixel block described by a single ImageLock. locked_ is a
 * plain flag, not a count, so Lock fails while it is set and any Unlock clears it. StretchTo and
 * CopyTo lock this buffer as their source, so they fail while the caller holds its lock. Create
 * replaces any earlier store, and Destroy returns lock_ to its default. GetDC hands out the pixel
 * pointer.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "core/image/pixel_copy.h"
#include "core/object/ref_counted.h"
#include "vell/image.h"

namespace vell {
namespace {

// A heap pixel store described by one ImageLock; zero-filled like a fresh
// device-independent section.
class ImageBuffer : public RefCounted<IImageBuffer> {
public:
    ~ImageBuffer() override { Destroy(); }

    bool Initialize(int32_t width, int32_t height, PixelFormat format) {
        return Create(width, height, format);
    }

    bool IsLocked() const override { return locked_; }
    PixelFormat GetPixelFormat() const override { return lock_.format; }
    Size2D<int32_t> GetSize() const override { return {lock_.width, lock_.height}; }
    void* GetDC() override { return lock_.bits; }

    ImageLock* Lock() override {
        // A second Lock before Unlock returns null instead of sharing the lock.
        if (locked_) return nullptr;
        locked_ = true;
        return &lock_;
    }
    void Unlock() override { locked_ = false; }

    bool StretchTo(ImageLock* dst, const Rect2D<int32_t>& dstRect,
                   const Rect2D<int32_t>& srcRect) override {
        // The lock also guards against being both source and held; a null destination returns
        // before locking.
        const ImageLock* src = dst ? Lock() : nullptr;
        if (!src) return false;
        StretchPixels(*src, *dst, dstRect, srcRect);
        Unlock();
        return true;
    }

    bool CopyTo(ImageLock* dst, const Rect2D<int32_t>& srcRect) override {
        const ImageLock* src = dst ? Lock() : nullptr;
        if (!src) return false;
        CopyPixels(*src, *dst, srcRect);
        Unlock();
        return true;
    }

    // Copies the whole image as the source rectangle.
    bool CopyTo(ImageLock* dst) override { return CopyTo(dst, {0, 0, lock_.width, lock_.height}); }

    bool Create(int32_t width, int32_t height, PixelFormat format) override {
        // Destroying first means a failed Create leaves an empty buffer, and the old pixels are
        // gone either way.
        Destroy();
        const int32_t bytes = BytesPerPixel(format);
        if (width <= 0 || height <= 0 || bytes == 0) return false;
        // Rows round up to 4 bytes: width 3 at 3 bytes per pixel gives 9, rounded to 12.
        const int64_t pitch = (int64_t(width) * bytes + 3) & ~int64_t(3);
        // The pitch must fit ImageLock's 32-bit field.
        if (pitch > std::numeric_limits<int32_t>::max()) return false;
        // calloc hands out large blocks as untouched zero pages, and reports
        // failure as the platform's section creation did: by a false result.
        pixels_.reset(static_cast<uint8_t*>(std::calloc(size_t(pitch), size_t(height))));
        if (!pixels_) return false;
        lock_ = {width, height, int32_t(pitch), pixels_.get(), format};
        return true;
    }

    void Destroy() override {
        pixels_.reset();
        lock_ = ImageLock{};
    }

private:
    // Pairs with the calloc in Create.
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> pixels_;
    ImageLock lock_;
    bool locked_ = false;
};

}  // namespace

IImageBuffer* CreateImageBuffer(int32_t width, int32_t height, PixelFormat format) {
    return CreateInitialized<ImageBuffer, IImageBuffer>(width, height, format);
}

IImageBuffer* CreateImageBuffer(const Size2D<int32_t>& size, PixelFormat format) {
    return CreateImageBuffer(size.width, size.height, format);
}

}  // namespace vell
