/*
 * Tests the BMP and TGA savers. They check the exact bytes each writes for a counting 3x2 image
 * and the depth stored for each format. They check that TGA output loads back, and that saves fail
 * for null arguments, a locked buffer, a full stream, an unknown format and an oversized width.
 * They also check that the path and IFile forms write files the preset loader reads. SaveToMemory
 * writes into a fixed block through a memory output stream and trims it to the length reported by
 * Tell.
 */
#include <gtest/gtest.h>

#include <string>

#include "../temp_dir.h"
#include "core/image/image_loaders.h"
#include "image_fixtures.h"
#include "vell/file.h"
#include "vell/image_loader.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

using fixtures::Bytes;

// A 3x2 24-bit image whose pixel bytes count up from 1, row by row.
Ref<IImageBuffer> Counting3x2() {
    // Row 0 holds bytes 1 to 9 and row 1 holds 10 to 18. The pitch is 12, so each row's 3 padding
    // bytes are never written.
    auto image = Ref<IImageBuffer>::Adopt(CreateImageBuffer(3, 2, PIXELFORMAT_R8G8B8));
    ImageLock* lock = image->Lock();
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i)
            static_cast<uint8_t*>(lock->bits)[y * lock->pitch + i] = uint8_t(1 + y * 9 + i);
    image->Unlock();
    return image;
}

// Saves into memory; the result holds exactly the bytes written, or is empty
// when the save failed.
Bytes SaveToMemory(IImageSaver* saver, IImageBuffer* image, uint32_t capacity = 4096) {
    Bytes block(capacity);
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block.data(), capacity));
    // A save that fails, including one that runs out of room, gives empty Bytes so tests can
    // compare against expected output directly.
    if (!saver->Save(image, static_cast<IOutputStream*>(stream.Get()))) return {};
    block.resize(stream->Tell());
    return block;
}

TEST(BitmapImageSaver, WritesAnUncompressedBottomUpFile) {
    auto saver = Ref<IImageSaver>::Adopt(CreateBitmapImageSaver());
    auto image = Counting3x2();
    // 54 header bytes plus two 12-byte rows make 78. Each 9-byte row gains three zero padding
    // bytes, and the pixel bytes go out in the buffer's own order.
    const Bytes expected = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,               // file header, size 0
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,              // info header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0,                   // bottom row first
        1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    EXPECT_EQ(SaveToMemory(saver.Get(), image.Get()), expected);
    // Save locks the buffer itself and must release it again.
    EXPECT_FALSE(image->IsLocked());
}

TEST(BitmapImageSaver, HeaderCarriesTheDepthOfEachFormat) {
    auto saver = Ref<IImageSaver>::Adopt(CreateBitmapImageSaver());
    struct Case {
        PixelFormat format;
        uint8_t bits;
        size_t size;
    };
    // A single 16-bit pixel (2 bytes) and a single 32-bit pixel (4 bytes) both pad to a 4-byte
    // row, so each file is 54 + 4 bytes.
    for (const Case& c : {Case{PIXELFORMAT_R5G6B5, 16, 54 + 4}, Case{PIXELFORMAT_X8R8G8B8, 32, 54 + 4},
                          Case{PIXELFORMAT_A8R8G8B8, 32, 54 + 4}}) {
        auto image = Ref<IImageBuffer>::Adopt(CreateImageBuffer(1, 1, c.format));
        const Bytes file = SaveToMemory(saver.Get(), image.Get());
        ASSERT_EQ(file.size(), c.size);
        // Offset 28 is the bits-per-pixel field: 14 file-header bytes, then size, width and height
        // (4 bytes each) and planes (2 bytes) of the info header.
        EXPECT_EQ(file[28], c.bits);
    }
}

TEST(TargaImageSaver, WritesHeaderPackedRowsAndFooter) {
    auto saver = Ref<IImageSaver>::Adopt(CreateTargaImageSaver());
    auto image = Counting3x2();
    // An 18-byte header with width 3, height 2, depth 24 and descriptor 8, as MakeTga lays them
    // out. The rows follow bottom-up and packed without padding, then two zero offsets.
    Bytes expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 8,
                      10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                      0, 0, 0, 0, 0, 0, 0, 0};
    const std::string signature = "TRUEVISION-XFILE.";
    expected.insert(expected.end(), signature.begin(), signature.end());
    expected.push_back(0);
    EXPECT_EQ(SaveToMemory(saver.Get(), image.Get()), expected);
}

TEST(TargaImageSaver, WhatItWritesLoadsBackAs32Bit) {
    auto saver = Ref<IImageSaver>::Adopt(CreateTargaImageSaver());
    auto image = Counting3x2();
    const Bytes file = SaveToMemory(saver.Get(), image.Get());
    auto loader = Ref<IImageLoader>::Adopt(CreateTargaImageLoader());
    auto back = Ref<IImageBuffer>::Adopt(loader->Load(file.data(), uint32_t(file.size())));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    // Pixel (0,0) reads 1, 2, 3, so the loader turns the bottom-up rows upright again, and the
    // 24-bit data gains an alpha of 0xFF.
    EXPECT_EQ(fixtures::PixelAt(back.Get(), 0, 0), (Bytes{1, 2, 3, 0xFF}));
    EXPECT_EQ(fixtures::PixelAt(back.Get(), 2, 1), (Bytes{16, 17, 18, 0xFF}));
}

TEST(ImageSaver, RefusesWhatItCannotWrite) {
    for (auto* make : {CreateBitmapImageSaver, CreateTargaImageSaver}) {
        auto saver = Ref<IImageSaver>::Adopt(make());
        auto image = Counting3x2();
        uint8_t block[64];
        auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, 64));
        EXPECT_FALSE(saver->Save(static_cast<IImageBuffer*>(nullptr), static_cast<IOutputStream*>(stream.Get())));
        EXPECT_FALSE(saver->Save(image.Get(), static_cast<IOutputStream*>(nullptr)));
        EXPECT_FALSE(saver->Save(image.Get(), static_cast<const char16_t*>(nullptr)));
        // A buffer locked elsewhere is neither written nor unlocked.
        image->Lock();
        EXPECT_FALSE(saver->Save(image.Get(), static_cast<IOutputStream*>(stream.Get())));
        EXPECT_TRUE(image->IsLocked());
        image->Unlock();
        // A stream that runs out of room is a failed save.
        EXPECT_TRUE(SaveToMemory(saver.Get(), image.Get(), 60).empty());
        // Unknown formats have no depth to write.
        ImageLock odd = *image->Lock();
        image->Unlock();
        odd.format = PixelFormat(7);
        EXPECT_FALSE(saver->Save(&odd, static_cast<IOutputStream*>(stream.Get())));
    }
}

TEST(TargaImageSaver, RefusesSizesItsHeaderCannotHold) {
    auto saver = Ref<IImageSaver>::Adopt(CreateTargaImageSaver());
    uint8_t pixel[4] = {};
    // A width of 0x10000 does not fit the 16-bit width field of a TGA header.
    const ImageLock wide{0x10000, 1, 0, pixel, PIXELFORMAT_A8R8G8B8};
    uint8_t block[64];
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, 64));
    EXPECT_FALSE(saver->Save(&wide, static_cast<IOutputStream*>(stream.Get())));
    // Tell is still 0, so the size is refused before any byte is written.
    EXPECT_EQ(stream->Tell(), 0u);
}

TEST(ImageSaver, PathAndFileFormsWriteTheFileTheLoaderReads) {
    test::TempDir dir;
    auto saver = Ref<IImageSaver>::Adopt(CreateTargaImageSaver());
    auto image = Counting3x2();
    const std::u16string path = dir.Path16("out.tga");
    ASSERT_TRUE(saver->Save(image.Get(), path.c_str()));
    // 18 header bytes, 18 packed pixel bytes and the 26-byte footer.
    EXPECT_EQ(dir.Read("out.tga").size(), 18u + 18u + 26u);

    auto preset = Ref<IImageLoader>::Adopt(CreateImageLoader());
    auto byPath = Ref<IImageBuffer>::Adopt(preset->Load(path.c_str()));
    ASSERT_TRUE(byPath);
    // Pixel (1,1) is bytes 13 to 15 of the second row, with the 0xFF alpha the TGA load adds.
    EXPECT_EQ(fixtures::PixelAt(byPath.Get(), 1, 1), (Bytes{13, 14, 15, 0xFF}));

    auto file = Ref<IFile>::Adopt(CreateFileFromPath(dir.Path16("copy.bmp").c_str()));
    auto bmp = Ref<IImageSaver>::Adopt(CreateBitmapImageSaver());
    ASSERT_TRUE(bmp->Save(image.Get(), file.Get()));
    // A file object is a snapshot: a fresh one sees the file now written.
    file = Ref<IFile>::Adopt(CreateFileFromPath(dir.Path16("copy.bmp").c_str()));
    auto byFile = Ref<IImageBuffer>::Adopt(preset->Load(file.Get()));
    ASSERT_TRUE(byFile);
    // The BMP comes back in the 24-bit format it was saved in; pixel (2,0) is the last three bytes
    // of the first row.
    EXPECT_EQ(byFile->GetPixelFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(fixtures::PixelAt(byFile.Get(), 2, 0), (Bytes{7, 8, 9}));
}

}  // namespace
}  // namespace vell
