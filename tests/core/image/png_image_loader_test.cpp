/*
 * Tests the PNG image loader by encoding small images with the fixture encoder, loading each
 * through its own loader and checking the pixel format, the size and the bytes PixelAt reads back.
 * RGB comes out as 24-bit with each pixel's colour bytes reversed, and RGBA comes out as 32-bit
 * with alpha kept last. Palette images expand to colour, and a tRNS entry turns them into 32-bit
 * with alpha. Interlaced files decode whole. Gray, gray-alpha, 16-bit, truncated, non-PNG,
 * oversized-header and corrupted inputs must all give null.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "core/image/image_loaders.h"
#include "image_fixtures.h"
#include "vell/ref.h"

namespace vell {
namespace {

using fixtures::Bytes;
using fixtures::PixelAt;
using fixtures::PngSpec;

// A new loader is made and adopted on each call, so nothing carries over between loads; the
// adopted result turns a null from Load into an empty Ref.
Ref<IImageBuffer> LoadPng(const Bytes& data) {
    auto loader = Ref<IImageLoader>::Adopt(CreatePngImageLoader());
    return Ref<IImageBuffer>::Adopt(loader->Load(data.data(), uint32_t(data.size())));
}

// Twelve bytes make four three-byte pixels at width 2, so (1,1) holds 10, 11, 12.
PngSpec Rgb() {
    PngSpec s;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return s;
}

// Palette entry 0 is 10,20,30 and entry 1 is 40,50,60; the single tRNS byte covers only entry 0,
// so entry 1 stays fully opaque.
PngSpec PaletteWithTransparency(bool transparency) {
    PngSpec s;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.palette = {10, 20, 30, 40, 50, 60};
    if (transparency) s.transparency = {0x80};
    s.pixels = {0, 1, 1, 0};
    return s;
}

// The file holds 1,2,3 at (0,0), and the loader stores it reversed as 3,2,1.
TEST(PngImageLoader, RgbLoadsAs24BitBlueFirst) {
    auto image = LoadPng(fixtures::EncodePng(Rgb()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(image->GetSize().width, 2);
    EXPECT_EQ(PixelAt(image.Get(), 0, 0), (Bytes{3, 2, 1}));
    EXPECT_EQ(PixelAt(image.Get(), 1, 1), (Bytes{12, 11, 10}));
}

// With height 1, the eight bytes are two RGBA pixels; pixel 1 is 5,6,7,8, which is stored as
// 7,6,5,8 with only the colour bytes reversed.
TEST(PngImageLoader, RgbaLoadsAs32Bit) {
    PngSpec s;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.height = 1;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    auto image = LoadPng(fixtures::EncodePng(s));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(PixelAt(image.Get(), 1, 0), (Bytes{7, 6, 5, 8}));
}

TEST(PngImageLoader, PaletteTransparencyBecomesAlpha) {
    auto withAlpha = LoadPng(fixtures::EncodePng(PaletteWithTransparency(true)));
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(PixelAt(withAlpha.Get(), 0, 0), (Bytes{30, 20, 10, 0x80}));
    EXPECT_EQ(PixelAt(withAlpha.Get(), 1, 0), (Bytes{60, 50, 40, 0xFF}));

    // Without tRNS the palette expands to 24-bit; (0,1) holds index 1, so it reads back as
    // 60,50,40.
    auto opaque = LoadPng(fixtures::EncodePng(PaletteWithTransparency(false)));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(PixelAt(opaque.Get(), 0, 1), (Bytes{60, 50, 40}));
}

// At 9x9 every pass of the Adam7 interlace holds pixels, so any mistake in putting the passes back
// together would show.
TEST(PngImageLoader, InterlacedImagesLoadWhole) {
    PngSpec s;
    s.width = 9;
    s.height = 9;
    s.interlaced = true;
    // Pixel i gets red i and blue 200-i, so each position is distinct; (2,1) is i=11 and reads
    // back reversed as 189,0,11.
    for (int i = 0; i < 81; ++i) s.pixels.insert(s.pixels.end(), {uint8_t(i), 0, uint8_t(200 - i)});
    auto image = LoadPng(fixtures::EncodePng(s));
    ASSERT_TRUE(image);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(PixelAt(image.Get(), x, y), (Bytes{uint8_t(200 - (y * 9 + x)), 0, uint8_t(y * 9 + x)}));
}

TEST(PngImageLoader, GrayAndSixteenBitChannelsAreRefused) {
    PngSpec gray;
    gray.colorType = PNG_COLOR_TYPE_GRAY;
    gray.pixels = {0, 255, 255, 0};
    PngSpec grayAlpha = gray;
    grayAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    grayAlpha.pixels = {0, 1, 2, 3, 4, 5, 6, 7};
    PngSpec deep = Rgb();
    deep.bitDepth = 16;
    deep.pixels.resize(24);
    // The non-empty check shows the encoder did write each file, so a null result comes from the
    // loader refusing it.
    for (const PngSpec& s : {gray, grayAlpha, deep}) {
        const Bytes png = fixtures::EncodePng(s);
        ASSERT_FALSE(png.empty());
        EXPECT_FALSE(LoadPng(png)) << s.colorType << "/" << s.bitDepth;
    }
}

// Every proper prefix is tried, from one byte up to one byte short of the full file.
TEST(PngImageLoader, EveryTruncationAndNonPngGiveNull) {
    const Bytes png = fixtures::EncodePng(Rgb());
    for (size_t length = 1; length < png.size(); ++length)
        EXPECT_FALSE(LoadPng(Bytes(png.begin(), png.begin() + length))) << length;
    EXPECT_FALSE(LoadPng(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}));
    auto loader = Ref<IImageLoader>::Adopt(CreatePngImageLoader());
    // A zero length and a null pointer must each give null even when the other argument is valid.
    EXPECT_EQ(loader->Load(png.data(), 0), nullptr);
    EXPECT_EQ(loader->Load(nullptr, 100), nullptr);
}

TEST(PngImageLoader, HeadersPromisingMorePixelsThanTheDataAreRefused) {
    // IHDR starts at byte 8: length, type, width, height, then the CRC.
    struct Case {
        uint32_t width, height;
    };
    // Each size is far beyond the 2x2 worth of pixel data that follows; 0x7FFFFFFF is the largest
    // dimension PNG allows.
    for (const Case& c : {Case{60000, 60000}, Case{1000000, 1000000}, Case{0x7FFFFFFF, 2}}) {
        Bytes png = fixtures::EncodePng(Rgb());
        for (int i = 0; i < 4; ++i) {
            // Writes big-endian, with byte i taking bits 24-8i; 60000 becomes 00 00 EA 60.
            png[16 + i] = uint8_t(c.width >> (24 - 8 * i));
            png[20 + i] = uint8_t(c.height >> (24 - 8 * i));
        }
        // The CRC over the 13-byte IHDR data is recomputed so that the header stays well formed
        // and only the size can cause the refusal.
        fixtures::FixChunkCrc(png, 8, 13);
        EXPECT_FALSE(LoadPng(png)) << c.width << "x" << c.height;
    }
}

TEST(PngImageLoader, CorruptImageDataGivesNull) {
    // The final 16 bytes stay as they were, so the file still ends with its closing chunk.
    Bytes png = fixtures::EncodePng(Rgb());
    // Flip bytes inside the IDAT chunk (after the 33-byte signature and IHDR).
    for (size_t i = 41; i < png.size() - 16; ++i) png[i] ^= 0x5A;
    EXPECT_FALSE(LoadPng(png));
}

}  // namespace
}  // namespace vell
