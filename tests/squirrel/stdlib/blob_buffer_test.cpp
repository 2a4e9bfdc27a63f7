/*
 * Exercises BlobBuffer as a growable byte stream with one read/write position. Writes overwrite
 * from the position and extend the length when they run past the end, reads stop at the end, and a
 * refused seek or resize leaves the position as it was.
 */
#include "squirrel/stdlib/blob_buffer.h"

#include <gtest/gtest.h>

namespace sqstd {
namespace {

TEST(BlobBuffer, NewBlobHoldsZeroedBytes) {
    BlobBuffer b(3);
    EXPECT_EQ(b.Len(), 3);
    EXPECT_EQ(b.Tell(), 0);
    EXPECT_EQ(b.Data()[2], 0);
    EXPECT_TRUE(BlobBuffer().Eos());
}

TEST(BlobBuffer, WritingOverwritesThenGrows) {
    BlobBuffer b;
    const uint8_t bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(b.Write(bytes, 4), 4u);
    // Seeking back to 2 and writing 4 bytes overwrites bytes 2 and 3 and appends two more, so the
    // length becomes 2 + 4 = 6 and the position ends at the new end.
    ASSERT_TRUE(b.Seek(2, BlobBuffer::Origin::kBegin));
    EXPECT_EQ(b.Write(bytes, 4), 4u);
    EXPECT_EQ(b.Len(), 6);
    EXPECT_EQ(b.Tell(), 6);
    EXPECT_TRUE(b.Eos());
    EXPECT_EQ(b.Data()[2], 1);
    EXPECT_EQ(b.Data()[5], 4);
}

TEST(BlobBuffer, ReadingStopsAtTheEnd) {
    BlobBuffer b(5);
    uint8_t out[8];
    // kEnd offsets count from the length: -2 from 5 puts the position at 3, leaving exactly two
    // bytes to read.
    ASSERT_TRUE(b.Seek(-2, BlobBuffer::Origin::kEnd));
    EXPECT_EQ(b.Read(out, 8), 2u);
    EXPECT_EQ(b.Read(out, 8), 0u);
    EXPECT_TRUE(b.Eos());
}

TEST(BlobBuffer, SeekOutsideTheBytesFailsAndKeepsThePosition) {
    BlobBuffer b(10);
    ASSERT_TRUE(b.Seek(4, BlobBuffer::Origin::kBegin));
    EXPECT_FALSE(b.Seek(11, BlobBuffer::Origin::kBegin));
    EXPECT_FALSE(b.Seek(-1, BlobBuffer::Origin::kBegin));
    EXPECT_FALSE(b.Seek(1, BlobBuffer::Origin::kEnd));
    EXPECT_FALSE(b.Seek(-20, BlobBuffer::Origin::kCurrent));
    EXPECT_EQ(b.Tell(), 4);
    EXPECT_TRUE(b.Seek(3, BlobBuffer::Origin::kCurrent));
    EXPECT_EQ(b.Tell(), 7);
    EXPECT_TRUE(b.Seek(0, BlobBuffer::Origin::kEnd));
    EXPECT_EQ(b.Tell(), 10);
}

TEST(BlobBuffer, ResizeSetsTheLengthAndClampsThePosition) {
    BlobBuffer b;
    const uint8_t bytes[] = {7, 7, 7};
    b.Write(bytes, 3);
    ASSERT_TRUE(b.Resize(6));
    EXPECT_EQ(b.Len(), 6);
    EXPECT_EQ(b.Data()[5], 0);
    ASSERT_TRUE(b.Resize(1));
    EXPECT_EQ(b.Tell(), 1);
    EXPECT_FALSE(b.Resize(size_t{1} << 40));
}

}  // namespace
}  // namespace sqstd
