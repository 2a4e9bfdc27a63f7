/*
 * Tests the loader for BMP, JPEG and GIF. Each decodes to 24-bit pixels with rows upright and in
 * the same byte order as the BMP input, and a GIF gives its first frame. PNG, TGA and netpbm input
 * is refused. Every truncation of a valid file must give null. Other tests patch header fields in
 * place: sizes far past the data, Huffman tables with too many codes, and a scan naming an
 * undefined table. LoadPicture makes a fresh loader for every call.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/image/image_loaders.h"
#include "image_fixtures.h"
#include "vell/ref.h"

namespace vell {
namespace {

using fixtures::Bytes;
using fixtures::PixelAt;

Ref<IImageBuffer> LoadPicture(const Bytes& data) {
    auto loader = Ref<IImageLoader>::Adopt(CreatePictureImageLoader());
    return Ref<IImageBuffer>::Adopt(loader->Load(data.data(), uint32_t(data.size())));
}

TEST(PictureImageLoader, BmpLoadsAs24BitUpright) {
    // MakeBmp24 stores these rows bottom-up, so reading 1, 2, 3 at (0,0) shows the loader turns
    // them upright.
    auto image = LoadPicture(fixtures::MakeBmp24(3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                                                        10, 11, 12, 13, 14, 15, 16, 17, 18}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(image->GetSize().width, 3);
    EXPECT_EQ(PixelAt(image.Get(), 0, 0), (Bytes{1, 2, 3}));
    EXPECT_EQ(PixelAt(image.Get(), 2, 1), (Bytes{16, 17, 18}));
}

TEST(PictureImageLoader, JpegLoadsAs24Bit) {
    auto image = LoadPicture(fixtures::MakeJpeg(16, 8, 200, 40, 10));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(image->GetSize().width, 16);
    EXPECT_EQ(image->GetSize().height, 8);
    // The colour was given as red 200, green 40, blue 10 and is read back in reverse byte order; 4
    // allows for JPEG loss.
    const Bytes p = PixelAt(image.Get(), 5, 5);
    EXPECT_NEAR(p[0], 10, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 200, 4);
}

TEST(PictureImageLoader, GifGivesItsFirstFrame) {
    auto image = LoadPicture(fixtures::TwoFrameGif());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    // In that byte order 0, 0, 0xFF is red, the first frame, not the black second one.
    EXPECT_EQ(PixelAt(image.Get(), 0, 0), (Bytes{0, 0, 0xFF}));
}

TEST(PictureImageLoader, RefusesPngTgaAndOtherFormats) {
    fixtures::PngSpec png;
    png.pixels = Bytes(12, 1);
    EXPECT_FALSE(LoadPicture(fixtures::EncodePng(png)));
    EXPECT_FALSE(LoadPicture(fixtures::MakeTga(1, 1, 24, {1, 2, 3})));
    // A binary P6 netpbm header with one pixel.
    EXPECT_FALSE(LoadPicture(Bytes{'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3}));
}

TEST(PictureImageLoader, EveryTruncationGivesNull) {
    Bytes gifFirstFrame = fixtures::TwoFrameGif();
    gifFirstFrame.resize(34);  // the first frame up to its end-of-information code
    for (const Bytes& whole : {fixtures::MakeBmp24(3, 2, Bytes(18, 7)),
                               fixtures::MakeJpeg(16, 16, 1, 2, 3), gifFirstFrame}) {
        ASSERT_TRUE(LoadPicture(whole));
        // Each prefix from one byte up to one short of the whole file must give null.
        for (size_t length = 1; length < whole.size(); ++length)
            EXPECT_FALSE(LoadPicture(Bytes(whole.begin(), whole.begin() + length)))
                << length << " of " << whole.size();
    }
}

TEST(PictureImageLoader, HeadersPromisingMorePixelsThanTheDataAreRefused) {
    Bytes bmp = fixtures::MakeBmp24(3, 2, Bytes(18, 7));
    bmp[18] = 0x30;  // width 0x7530 (30000)
    bmp[19] = 0x75;
    // The height at offsets 22 to 25 also becomes 30000, so the header claims 30000 x 30000 pixels
    // against 18 bytes of data.
    bmp[22] = 0x30;
    bmp[23] = 0x75;
    EXPECT_FALSE(LoadPicture(bmp));

    Bytes gif = fixtures::TwoFrameGif();
    gif[6] = gif[8] = 0xFF;  // a 65535 x 65535 screen
    gif[7] = gif[9] = 0xFF;
    EXPECT_FALSE(LoadPicture(gif));

    Bytes jpeg = fixtures::MakeJpeg(8, 8, 1, 2, 3);
    // The baseline frame header (FF C0): length, precision, height, width.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // After the marker come a 2-byte length and 1-byte precision, so height sits at i+5..6
            // and width at i+7..8, big-endian: each becomes 0xFFF0 = 65520.
            jpeg[i + 5] = jpeg[i + 7] = 0xFF;
            jpeg[i + 6] = jpeg[i + 8] = 0xF0;
        }
    EXPECT_FALSE(LoadPicture(jpeg));
}

TEST(PictureImageLoader, HuffmanTablesWithTooManyCodesAreRefused) {
    // Counts past 256 codes would overrun the decoder's fixed tables.
    Bytes jpeg = fixtures::MakeJpeg(8, 8, 1, 2, 3);
    bool found = false;
    for (size_t i = 0; i + 21 < jpeg.size() && !found; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            // After the marker, the 2-byte length and the class/id byte, the 16 code counts sit at
            // i+5 to i+20; 16 x 255 = 4080 codes. Only the first table is changed.
            for (size_t c = 0; c < 16; ++c) jpeg[i + 5 + c] = 0xFF;
            found = true;
        }
    ASSERT_TRUE(found);
    EXPECT_FALSE(LoadPicture(jpeg));
}

// A scan naming a Huffman table no segment defined would make the decoder
// read the table's uninitialised memory (a fuzzing find).
TEST(PictureImageLoader, ScanWithAnUndefinedHuffmanTableIsRefused) {
    Bytes jpeg = fixtures::MakeJpeg(8, 8, 1, 2, 3);
    bool found = false;
    for (size_t i = 0; i + 6 < jpeg.size() && !found; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // After the marker, the 2-byte length, the component count and the first component id,
            // i+6 is that component's table selector byte.
            jpeg[i + 6] = 0x33;  // the first component's DC and AC tables: 3, never defined
            found = true;
        }
    ASSERT_TRUE(found);
    EXPECT_FALSE(LoadPicture(jpeg));
}

}  // namespace
}  // namespace vell
