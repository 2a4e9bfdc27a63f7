#include <gtest/gtest.h>

#include "core/image/image_loaders.h"
#include "image_fixtures.h"
#include "vell/ref.h"

namespace vell {
namespace {

using fixtures::Bytes;
using fixtures::MakeTga;
using fixtures::PixelAt;

Ref<IImageBuffer> LoadTga(const Bytes& data) {
    auto loader = Ref<IImageLoader>::Adopt(CreateTargaImageLoader());
    return Ref<IImageBuffer>::Adopt(loader->Load(data.data(), uint32_t(data.size())));
}

struct DepthCase {
    uint8_t depth;
    Bytes bottomLeft;  // the first pixel in the file
    Bytes expected;    // what the image holds at (0, 1)
};

TEST(TargaImageLoader, EveryDepthLoadsAs32BitBottomRowFirst) {
    for (const DepthCase& c : {DepthCase{16, {0x34, 0x12}, {0xA0, 0x44, 0x10, 0xFF}},
                               DepthCase{24, {1, 2, 3}, {1, 2, 3, 0xFF}},
                               DepthCase{32, {1, 2, 3, 4}, {1, 2, 3, 4}}}) {
        // A 1x2 image: the file's first row is the bottom one.
        Bytes pixels = c.bottomLeft;
        pixels.insert(pixels.end(), c.bottomLeft.size(), 0);
        auto image = LoadTga(MakeTga(1, 2, c.depth, pixels));
        ASSERT_TRUE(image) << int(c.depth);
        EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
        EXPECT_EQ(image->GetSize().height, 2);
        EXPECT_EQ(PixelAt(image.Get(), 0, 1), c.expected) << int(c.depth);
        EXPECT_EQ(PixelAt(image.Get(), 0, 0)[2], 0) << int(c.depth);
    }
}

TEST(TargaImageLoader, OriginBitsAreIgnored) {
    // A top-left-origin file (descriptor bit 5) still loads bottom row first.
    auto image = LoadTga(MakeTga(1, 2, 24, {1, 1, 1, 2, 2, 2}, true, 0x28));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(image.Get(), 0, 0)[0], 2);
}

TEST(TargaImageLoader, RefusesFilesWithoutFooterOrDepthOrPixels) {
    const Bytes sound = MakeTga(2, 2, 24, Bytes(12, 9));
    ASSERT_TRUE(LoadTga(sound));
    EXPECT_FALSE(LoadTga(MakeTga(2, 2, 24, Bytes(12, 9), false)));
    EXPECT_FALSE(LoadTga(MakeTga(2, 2, 8, Bytes(12, 9))));
    EXPECT_FALSE(LoadTga(MakeTga(0, 2, 24, Bytes(12, 9))));
    // Pixel data shorter than the header promises, down to nothing.
    EXPECT_FALSE(LoadTga(MakeTga(2, 2, 24, Bytes(11, 9))));
    EXPECT_FALSE(LoadTga(MakeTga(65535, 65535, 32, Bytes(12, 9))));
    for (size_t length = 1; length < sound.size(); ++length)
        EXPECT_FALSE(LoadTga(Bytes(sound.begin(), sound.begin() + length))) << length;
}

TEST(TargaImageLoader, FortyThreeBytesAreTooFewEvenWithASoundHeader) {
    EXPECT_FALSE(LoadTga(MakeTga(0, 0, 24, {})));  // 44 bytes, but no pixel
    const Bytes tiny = MakeTga(1, 1, 24, {1, 2, 3});  // 47 bytes
    ASSERT_TRUE(LoadTga(tiny));
    Bytes short43(tiny.begin() + 4, tiny.end());
    EXPECT_FALSE(LoadTga(short43));
}

}  // namespace
}  // namespace vell
