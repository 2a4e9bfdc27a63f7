/*
 * Tests memory streams. An input stream reads the caller's block in place, or an owned copy when
 * Open gets false as its third argument. An output stream writes into the caller's block and never
 * goes past the capacity it was given. Seeking to the size fails for both, while Skip can reach
 * the end.
 */
#include "core/stream/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

using InStream = Ref<IRandomAccessInputStream>;
using OutStream = Ref<IRandomAccessOutputStream>;

TEST(MemoryInputStream, ReadsTheCallersBytesInPlace) {
    char data[] = "abcdef";
    auto in = InStream::Adopt(CreateMemoryInputStream(data, 6));
    ASSERT_TRUE(in);
    // The change made after creation is visible in the read, so the stream reads the caller's
    // bytes rather than a copy.
    data[1] = 'B';
    char bytes[4] = {};
    EXPECT_EQ(in->Read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "aBc");
    EXPECT_EQ(in->Tell(), 3u);
    EXPECT_EQ(in->GetSize(), 6u);
    // Only 3 of the 6 bytes remain.
    EXPECT_EQ(in->Read(bytes, 4), 3u);
    EXPECT_EQ(in->ReadByte(), -1);
    EXPECT_EQ(CreateMemoryInputStream(nullptr, 1), nullptr);
}

TEST(MemoryInputStream, SeekToTheSizeFailsButSkipReachesTheEnd) {
    const char data[] = "abcd";
    auto in = InStream::Adopt(CreateMemoryInputStream(data, 4));
    // Unlike file streams, seeking to the size fails, yet Skip, clamped from 10 to 3, reaches it.
    EXPECT_FALSE(in->Seek(4));
    EXPECT_TRUE(in->Seek(3));
    EXPECT_EQ(in->ReadByte(), 'd');
    EXPECT_TRUE(in->Seek(1));
    EXPECT_EQ(in->Skip(10), 3u);
    EXPECT_EQ(in->Tell(), 4u);
    EXPECT_EQ(in->ReadByte(), -1);
}

TEST(MemoryInputStream, EmptyBlockOpensButYieldsNothing) {
    const char data = 'x';
    auto in = InStream::Adopt(CreateMemoryInputStream(&data, 0));
    ASSERT_TRUE(in);
    char byte;
    EXPECT_EQ(in->Read(&byte, 1), 0u);
    EXPECT_EQ(in->ReadByte(), -1);
    // An empty block opens, but no position is valid for Seek.
    EXPECT_FALSE(in->Seek(0));
}

TEST(MemoryInputStream, OwnedCopyOutlivesTheCallersBlock) {
    auto in = Ref<MemoryInputStream>::Adopt(new MemoryInputStream());
    {
        std::string data = "copy";
        // With false as the third argument the bytes are copied, so the stream outlives the string
        // and ignores changes made to it.
        ASSERT_TRUE(in->Open(data.data(), 4, false));
        data = "gone";
    }
    char bytes[4];
    EXPECT_EQ(in->Read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "copy");
    in->Close();
    EXPECT_TRUE(in->IsClosed());
    EXPECT_EQ(in->Read(bytes, 4), 0u);
}

TEST(MemoryOutputStream, NeverWritesBeyondTheCapacity) {
    // The capacity is 4 within a 6-byte block, so the fifth '-' shows that nothing was written
    // past it.
    char block[6] = "-----";
    auto out = OutStream::Adopt(CreateMemoryOutputStream(block, 4));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Write("abcdef", 6), 4u);
    EXPECT_EQ(out->Tell(), 4u);
    EXPECT_EQ(out->GetSize(), 4u);
    EXPECT_EQ(out->WriteByte('z'), 0u);
    EXPECT_EQ(std::string(block), "abcd-");
}

TEST(MemoryOutputStream, SeekOverwritesFromThere) {
    char block[4] = {};
    auto out = OutStream::Adopt(CreateMemoryOutputStream(block, 3));
    out->Write("abc", 3);
    // Seek to the capacity 3 fails, as it does for input.
    EXPECT_FALSE(out->Seek(3));
    EXPECT_TRUE(out->Seek(1));
    // Only the low byte 0x58, 'X', is written.
    EXPECT_EQ(out->WriteByte(0x158), 1u);
    EXPECT_EQ(std::string(block), "aXc");
    EXPECT_TRUE(out->Flush());
}

TEST(MemoryOutputStream, RefusesNullOrEmptyBlocks) {
    char block[1];
    EXPECT_EQ(CreateMemoryOutputStream(nullptr, 4), nullptr);
    // A null block and a zero capacity are each refused.
    EXPECT_EQ(CreateMemoryOutputStream(block, 0), nullptr);
}

}  // namespace
}  // namespace vell
