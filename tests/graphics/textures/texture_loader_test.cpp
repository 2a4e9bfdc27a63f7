/*
 * Checks that a texture loader turns a decoded image into an opaque A8R8G8B8 texture with
 * power-of-two storage, and that it copies or mirrors pixels as the rectangle asks. It also checks
 * that null sources, failed decodes and oversized images give null. PatternLoader answers every
 * Load overload with the same computed picture and counts its calls, so texel values can be
 * predicted and a test can tell whether decoding was reached. The fixture builds the loader on the
 * fixture's renderer around that pattern source; one test swaps in the library's own image loader
 * to meet real decode failures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/renderer_fixture.h"
#include "vell/image_loader.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"

namespace vell::testing {
namespace {

// Hands out a 24-bit image whose pixel (x, y) is blue x, green y, red 7.
class PatternLoader : public RefCounted<IImageLoader> {
public:
    IImageBuffer* Load(IFile*) override { return Make(); }
    IImageBuffer* Load(const char16_t*) override { return Make(); }
    IImageBuffer* Load(const void*, uint32_t) override { return Make(); }
    IImageBuffer* Load(IInputStream*) override { return Make(); }
    int32_t width = 20;
    int32_t height = 12;
    int loads = 0;

private:
    // Every overload funnels here, so loads counts decodes whatever the source, and the caller
    // receives the new buffer. Pixels are addressed through the lock's pitch because rows may be
    // longer than width * 3 bytes.
    IImageBuffer* Make() {
        ++loads;
        IImageBuffer* image = CreateImageBuffer(width, height, PIXELFORMAT_R8G8B8);
        ImageLock* lock = image->Lock();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* p = static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 3;
                // Bytes go blue, green, red, so pixel (19, 11) stores 0x13, 0x0B, 0x07; x and y
                // fit a byte for the default 20 x 12 size.
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 7;
            }
        }
        image->Unlock();
        return image;
    }
};

// Locks the whole texture to copy out one texel, assuming 4 bytes per texel as in A8R8G8B8; a
// little-endian read puts alpha in the top byte.
uint32_t TexelAt(ITexture* texture, int x, int y) {
    ImageLock* lock = texture->Lock();
    uint32_t texel;
    std::memcpy(&texel, static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, 4);
    texture->Unlock();
    return texel;
}

class TextureLoaderTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        images_ = Ref<PatternLoader>::Adopt(new PatternLoader());
        loader_ = Ref<ITextureLoader>::Adopt(CreateTextureLoader(renderer_.Get(), images_.Get()));
        ASSERT_TRUE(loader_);
    }
    Ref<PatternLoader> images_;
    Ref<ITextureLoader> loader_;
};

TEST_F(TextureLoaderTest, WholeImageBecomesAnOpaqueA8R8G8B8Texture) {
    auto texture = Ref<ITexture>::Adopt(loader_->CreateTexture(u"any.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(texture->GetSize().width, 20);
    // The stored width 20 rounds up to the next power of two, 32, while GetSize keeps the image's
    // own width.
    EXPECT_EQ(texture->GetTextureSize().width, 32);
    // Pixel (19, 11) is blue 0x13, green 0x0B and red 7, with an opaque alpha byte added by the
    // conversion: 0xFF070B13.
    EXPECT_EQ(TexelAt(texture.Get(), 19, 11), 0xFF070B13u);
    // The loader must leave the texture unlocked after filling it.
    EXPECT_EQ(texture->IsLocked(), false);
}

TEST_F(TextureLoaderTest, ReversedRectangleGivesItsSizeAndAMirroredPicture) {
    const char bytes[] = "x";
    // PatternLoader ignores the bytes, so any buffer works; the rectangle runs from (10, 10) back
    // to (0, 0).
    auto texture = Ref<ITexture>::Adopt(loader_->CreateTexture(bytes, 1, Rect2D<int32_t>{10, 10, 0, 0}));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetSize().width, 10);
    EXPECT_EQ(texture->GetSize().height, 10);
    // Texel (0, 0) holds blue 9 and green 9, which is image pixel (9, 9), so the reversed
    // rectangle flips both axes.
    EXPECT_EQ(TexelAt(texture.Get(), 0, 0), 0xFF070909u);
}

TEST_F(TextureLoaderTest, NullSourcesAndFailedDecodesGiveNull) {
    EXPECT_EQ(loader_->CreateTexture(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader_->CreateTexture(static_cast<IInputStream*>(nullptr), Rect2D<int32_t>{0, 0, 1, 1}), nullptr);
    // Zero loads shows both null sources are refused before the image loader is asked.
    EXPECT_EQ(images_->loads, 0);
    // The library's image loader replaces the pattern source, so the next two calls meet a real
    // decode failure and a missing file.
    ASSERT_TRUE(loader_->SetImageLoader(Ref<IImageLoader>::Adopt(CreateImageLoader()).Get()));
    const char garbage[] = "not an image at all";
    EXPECT_EQ(loader_->CreateTexture(garbage, sizeof garbage), nullptr);
    EXPECT_EQ(loader_->CreateTexture(u"/no/such/picture.png"), nullptr);
    // Null is refused and the image loader set before stays in place.
    EXPECT_FALSE(loader_->SetImageLoader(nullptr));
    EXPECT_NE(loader_->GetImageLoader(), images_.Get());
}

TEST_F(TextureLoaderTest, ImageLargerThanTheDeviceGivesNull) {
    // The recording device refuses widths above 4096, so 5000 cannot become a texture.
    images_->width = 5000;
    images_->height = 2;
    EXPECT_EQ(loader_->CreateTexture(u"wide.png"), nullptr);
    // One load shows the image is decoded first and refused only when the texture cannot be made.
    EXPECT_EQ(images_->loads, 1);
}

TEST_F(RendererTest, LoaderNeedsARendererAndDefaultsTheImageLoader) {
    // A renderer is required even though a missing image loader would be defaulted.
    EXPECT_EQ(CreateTextureLoader(nullptr, nullptr), nullptr);
    auto loader = Ref<ITextureLoader>::Adopt(CreateTextureLoader(renderer_.Get(), nullptr));
    ASSERT_TRUE(loader);
    // A null image loader is replaced with a default one.
    EXPECT_NE(loader->GetImageLoader(), nullptr);
}

}  // namespace
}  // namespace vell::testing
