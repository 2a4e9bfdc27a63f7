/*
 * Checks the image buffer that CreateImageBuffer returns. It covers which sizes and formats the
 * buffer refuses and the padded pitch its lock reports. It also shows that the lock works as a
 * guard: a second Lock, CopyTo and StretchTo all fail while the buffer is locked. CopyTo and
 * StretchTo lock and unlock the buffer themselves, and a failed Create leaves the buffer empty.
 * Make adopts each new buffer into a Ref, so every test releases it at the end of its scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vell/image.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Adopt takes over the creation reference without adding one, and a null result gives a Ref that
// tests as false.
Ref<IImageBuffer> Make(int32_t width, int32_t height, PixelFormat format) {
    return Ref<IImageBuffer>::Adopt(CreateImageBuffer(width, height, format));
}

TEST(ImageBuffer, RefusesEmptySizesAndUnknownFormats) {
    struct Case {
        int32_t width, height;
        PixelFormat format;
    };
    // The last case has 0x40000000 four-byte pixels in a row, so the row would need 2^32 bytes and
    // cannot fit an int32_t pitch.
    for (const Case& c : {Case{0, 1, PIXELFORMAT_R8G8B8}, Case{1, 0, PIXELFORMAT_R8G8B8},
                          Case{-3, 2, PIXELFORMAT_R8G8B8}, Case{1, 1, PixelFormat(0)},
                          Case{1, 1, PixelFormat(5)}, Case{0x40000000, 1, PIXELFORMAT_A8R8G8B8}})
        EXPECT_FALSE(Make(c.width, c.height, c.format)) << c.width << "x" << c.height;
}

TEST(ImageBuffer, RowsArePaddedToFourBytes) {
    struct Case {
        int32_t width;
        PixelFormat format;
        int32_t pitch;
    };
    // The pitch is width times bytes per pixel, rounded up to a multiple of 4: 3 x 3 = 9 becomes
    // 12, 1 x 2 = 2 becomes 4, 3 x 2 = 6 becomes 8, and 5 x 4 = 20 stays 20.
    for (const Case& c : {Case{3, PIXELFORMAT_R8G8B8, 12}, Case{1, PIXELFORMAT_R5G6B5, 4},
                          Case{3, PIXELFORMAT_R5G6B5, 8}, Case{5, PIXELFORMAT_X8R8G8B8, 20}}) {
        auto image = Make(c.width, 2, c.format);
        ASSERT_TRUE(image);
        ImageLock* lock = image->Lock();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->pitch, c.pitch);
        EXPECT_EQ(lock->width, c.width);
        EXPECT_EQ(lock->height, 2);
        EXPECT_EQ(lock->format, c.format);
        EXPECT_EQ(image->GetSize().width, c.width);
        EXPECT_EQ(image->GetPixelFormat(), c.format);
        image->Unlock();
    }
}

TEST(ImageBuffer, LockIsAGuardAgainstNestedUse) {
    auto image = Make(2, 2, PIXELFORMAT_A8R8G8B8);
    std::vector<uint8_t> memory(16);
    // A pitch of 8 is two four-byte pixels per row with no padding.
    ImageLock dst{2, 2, 8, memory.data(), PIXELFORMAT_A8R8G8B8};
    ImageLock* lock = image->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(image->IsLocked());
    EXPECT_EQ(image->Lock(), nullptr);
    // Copy and stretch need the lock themselves, so they fail while the test holds it.
    EXPECT_FALSE(image->CopyTo(&dst));
    EXPECT_FALSE(image->StretchTo(&dst, {0, 0, 2, 2}, {0, 0, 2, 2}));
    image->Unlock();
    EXPECT_FALSE(image->IsLocked());
    // The same address comes back, so the ImageLock belongs to the buffer and is reused on each
    // lock.
    EXPECT_EQ(image->Lock(), lock);
    image->Unlock();
}

TEST(ImageBuffer, CopyAndStretchUnlockAndReportOnlyMissingTargets) {
    auto image = Make(2, 2, PIXELFORMAT_R8G8B8);
    ImageLock* own = image->Lock();
    static_cast<uint8_t*>(own->bits)[0] = 0x11;
    // With 3-byte pixels, pitch + 3 is the first byte of pixel (1,1). In the 4-byte destination
    // that pixel starts at 1 * 8 + 1 * 4 = 12, which is checked below.
    static_cast<uint8_t*>(own->bits)[own->pitch + 3] = 0x44;
    image->Unlock();

    std::vector<uint8_t> memory(16, 0);
    ImageLock dst{2, 2, 8, memory.data(), PIXELFORMAT_A8R8G8B8};
    EXPECT_FALSE(image->CopyTo(nullptr));
    EXPECT_FALSE(image->StretchTo(nullptr, {0, 0, 2, 2}, {0, 0, 2, 2}));
    EXPECT_TRUE(image->CopyTo(&dst));
    EXPECT_FALSE(image->IsLocked());
    EXPECT_EQ(memory[0], 0x11);
    // Byte 3 is the alpha of the 32-bit destination, filled with 0xFF because the 24-bit source
    // has none.
    EXPECT_EQ(memory[3], 0xFF);
    EXPECT_EQ(memory[12], 0x44);

    // Nothing left after clipping still succeeds.
    EXPECT_TRUE(image->CopyTo(&dst, {5, 5, 6, 6}));
    // The stretch reads the bottom-right pixel into all four.
    EXPECT_TRUE(image->StretchTo(&dst, {0, 0, 2, 2}, {1, 1, 2, 2}));
    // Each call takes and drops the lock itself, so none is left held afterwards.
    EXPECT_FALSE(image->IsLocked());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(memory[i * 4], 0x44);
}

TEST(ImageBuffer, CreateReplacesAndDestroyEmpties) {
    auto image = Make(2, 2, PIXELFORMAT_R8G8B8);
    // Create on a live buffer replaces its size and format; 7 pixels x 4 bytes gives a pitch of
    // 28, already a multiple of 4.
    ASSERT_TRUE(image->Create(7, 3, PIXELFORMAT_A8R8G8B8));
    EXPECT_EQ(image->GetSize().width, 7);
    EXPECT_EQ(image->Lock()->pitch, 28);
    image->Unlock();
    EXPECT_FALSE(image->Create(0, 3, PIXELFORMAT_A8R8G8B8));
    // A refused Create leaves the buffer empty, not holding its earlier 7x3 contents: null bits,
    // and zero width, pitch and format.
    const ImageLock* lock = image->Lock();
    EXPECT_EQ(lock->bits, nullptr);
    EXPECT_EQ(lock->width, 0);
    EXPECT_EQ(lock->pitch, 0);
    EXPECT_EQ(lock->format, 0);
    image->Unlock();
}

TEST(ImageBuffer, SizeFormOfTheFactoryPassesThePairOn) {
    // The Size2D form hands width and height to the same checks, so a zero height is refused here
    // as well.
    auto image = Ref<IImageBuffer>::Adopt(CreateImageBuffer(Size2D<int32_t>{5, 6}, PIXELFORMAT_R5G6B5));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetSize().height, 6);
    EXPECT_FALSE(Ref<IImageBuffer>::Adopt(CreateImageBuffer(Size2D<int32_t>{5, 0}, PIXELFORMAT_R5G6B5)));
}

}  // namespace
}  // namespace vell
