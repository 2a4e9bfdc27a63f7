/*
 * Checks how the renderer sizes, refuses and locks textures on the recording device. Storage
 * rounds each side up to a power of two while the reported size stays as asked. Sizes or formats
 * the device cannot hold give null without registering anything. A texture takes only one lock at
 * a time.
 */
#include <gtest/gtest.h>

#include "tests/graphics/renderer_fixture.h"
#include "vell/texture.h"

namespace vell::testing {
namespace {

TEST_F(RendererTest, TextureSizesRoundUpToPowersOfTwo) {
    struct Case {
        uint32_t width, height;
        int32_t textureWidth, textureHeight;
    } const cases[] = {{100, 30, 128, 32}, {1, 1, 1, 1}, {0, 0, 1, 1}, {4096, 3, 4096, 4}, {513, 256, 1024, 256}};
    for (const Case& c : cases) {
        auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(c.width, c.height, PIXELFORMAT_A8R8G8B8));
        ASSERT_TRUE(texture) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetSize().width, static_cast<int32_t>(c.width));
        EXPECT_EQ(texture->GetSize().height, static_cast<int32_t>(c.height));
        EXPECT_EQ(texture->GetTextureSize().width, c.textureWidth);
        EXPECT_EQ(texture->GetTextureSize().height, c.textureHeight);
    }
    // The first device call carries the rounded 128 x 32 storage and the A8R8G8B8 format.
    EXPECT_EQ(device_->Calls("CreateTexture").front(), "CreateTexture 128 32 0 0 A8R8G8B8 MANAGED texture3");
}

TEST_F(RendererTest, TexturesTheDeviceCannotHoldAreRefused) {
    EXPECT_EQ(renderer_->CreateTexture(4097u, 1u, PIXELFORMAT_A8R8G8B8), nullptr);
    // 0x80000001 is above 2^31, and 2^32 does not fit in 32 bits.
    EXPECT_EQ(renderer_->CreateTexture(1u, 0x80000001u, PIXELFORMAT_A8R8G8B8), nullptr);  // no power of two fits
    EXPECT_EQ(renderer_->CreateTexture(4u, 4u, static_cast<PixelFormat>(0)), nullptr);
    EXPECT_EQ(renderer_->CreateTexture(4u, 4u, static_cast<PixelFormat>(5)), nullptr);
    // Refused requests leave the renderer's texture registry empty.
    EXPECT_EQ(renderer_->GetRegistry(Renderer::REGISTRY_TEXTURES).GetCount(), 0u);
}

TEST_F(RendererTest, TextureLockDescribesTheImageInTheDevicesMemory) {
    auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(Size2D<int32_t>{100, 30}, PIXELFORMAT_R5G6B5));
    ImageLock* lock = texture->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->width, 100);
    EXPECT_EQ(lock->height, 30);
    // Pitch follows the stored width, not the asked one: 128 texels × 2 bytes of R5G6B5 = 256.
    EXPECT_EQ(lock->pitch, 256);
    EXPECT_EQ(lock->format, PIXELFORMAT_R5G6B5);
    // A second lock while locked gives null instead of nesting.
    EXPECT_EQ(texture->Lock(), nullptr);
    texture->Unlock();
    EXPECT_FALSE(texture->IsLocked());
    EXPECT_EQ(device_->Calls("LockTexture").size(), 1u);
    EXPECT_EQ(device_->Calls("UnlockTexture").size(), 1u);
    // Unlocking a texture that is not locked does not reach the device.
    texture->Unlock();
    EXPECT_EQ(device_->Calls("UnlockTexture").size(), 1u);
}

}  // namespace
}  // namespace vell::testing
