/*
 * Tests divided streams, which expose a window of another random-access stream given an offset and
 * an optional length; without a length the window runs to the source's end. Reads, seeks and skips
 * stay inside the window, and windows reaching past the source, or built on a null source, cannot
 * be made. Two windows on one file keep separate positions, a window keeps its source usable after
 * the caller's reference is gone, and an output window writes only inside its bounds.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/temp_dir.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

using InStream = Ref<IRandomAccessInputStream>;
using OutStream = Ref<IRandomAccessOutputStream>;

// Reads one byte at a time until ReadByte returns -1.
std::string ReadAll(IInputStream* in) {
    std::string text;
    for (int c; (c = in->ReadByte()) != -1;) text += static_cast<char>(c);
    return text;
}

TEST(DividedInputStream, ReadsOnlyItsWindow) {
    const char data[] = "0123456789";
    auto source = InStream::Adopt(CreateMemoryInputStream(data, 10));
    // Offset 2 with length 5 covers source bytes 2 through 6.
    auto window = InStream::Adopt(CreateDividedInputStream(source.Get(), 2, 5));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetSize(), 5u);
    char bytes[8] = {};
    EXPECT_EQ(window->Read(bytes, 8), 5u);
    EXPECT_EQ(std::string(bytes, 5), "23456");
    EXPECT_EQ(window->Read(bytes, 1), 0u);
    // Seek accepts only positions below the window size, so 5 fails and 4 works.
    EXPECT_FALSE(window->Seek(5));
    EXPECT_TRUE(window->Seek(4));
    EXPECT_EQ(window->ReadByte(), '6');
    EXPECT_EQ(window->ReadByte(), -1);

    auto tail = InStream::Adopt(CreateDividedInputStream(source.Get(), 7));
    EXPECT_EQ(ReadAll(tail.Get()), "789");
}

TEST(DividedInputStream, WindowsBeyondTheSourceCannotBeMade) {
    const char data[] = "0123456789";
    auto source = InStream::Adopt(CreateMemoryInputStream(data, 10));
    // 8 + 3 = 11 passes the source size of 10.
    EXPECT_EQ(CreateDividedInputStream(source.Get(), 8, 3), nullptr);
    EXPECT_EQ(CreateDividedInputStream(source.Get(), 11), nullptr);
    // The offset alone is past the source, and offset plus length wraps past 32 bits.
    EXPECT_EQ(CreateDividedInputStream(source.Get(), 0xFFFFFFF0u, 0x20), nullptr);
    EXPECT_EQ(CreateDividedInputStream(nullptr, 0), nullptr);
    EXPECT_EQ(CreateDividedInputStream(nullptr, 0, 0), nullptr);
}

TEST(DividedInputStream, EmptyWindowReadsNothing) {
    const char data[] = "0123";
    auto source = InStream::Adopt(CreateMemoryInputStream(data, 4));
    // An offset equal to the source size is accepted and gives an empty window.
    auto window = InStream::Adopt(CreateDividedInputStream(source.Get(), 4));
    ASSERT_TRUE(window);
    char byte;
    EXPECT_EQ(window->Read(&byte, 1), 0u);
    EXPECT_EQ(window->ReadByte(), -1);
    // With size 0, no position is below the size, so even Seek(0) fails.
    EXPECT_FALSE(window->Seek(0));
    EXPECT_EQ(window->Skip(3), 0u);
}

TEST(DividedInputStream, WindowsSharingAFileReadTheirOwnBytesInterleaved) {
    test::TempDir dir;
    dir.Write("f", "AAAABBBB");
    auto file = InStream::Adopt(CreateFileInputStream(dir.Path16("f").c_str()));
    auto a = InStream::Adopt(CreateDividedInputStream(file.Get(), 0, 4));
    auto b = InStream::Adopt(CreateDividedInputStream(file.Get(), 4));
    std::string read;
    // The windows share one file stream, yet each keeps its own position, so alternating reads
    // give A, then B.
    for (int i = 0; i < 4; ++i) {
        read += static_cast<char>(a->ReadByte());
        read += static_cast<char>(b->ReadByte());
    }
    EXPECT_EQ(read, "ABABABAB");
}

TEST(DividedInputStream, KeepsItsSourceAliveAndSkipsWithinTheWindow) {
    const char data[] = "0123456789";
    auto window = InStream::Adopt(
        CreateDividedInputStream(InStream::Adopt(CreateMemoryInputStream(data, 10)).Get(), 3, 4));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->Skip(2), 2u);
    // Only 2 bytes remain after the first skip, so the second skip is clamped and the position
    // ends at the window size 4.
    EXPECT_EQ(window->Skip(5), 2u);
    EXPECT_EQ(window->Tell(), 4u);
    window->Close();
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->ReadByte(), -1);
}

TEST(DividedOutputStream, WritesOnlyIntoItsWindow) {
    char block[9] = "........";
    auto source = OutStream::Adopt(CreateMemoryOutputStream(block, 8));
    auto window = OutStream::Adopt(CreateDividedOutputStream(source.Get(), 2, 3));
    ASSERT_TRUE(window);
    // The window has room for 3 bytes, so only "abc" goes in, at block offsets 2 to 4.
    EXPECT_EQ(window->Write("abcdef", 6), 3u);
    EXPECT_EQ(window->WriteByte('x'), 0u);
    EXPECT_TRUE(window->Seek(1));
    // Window position 1 is block offset 3, giving "..aBc...".
    EXPECT_EQ(window->WriteByte('B'), 1u);
    EXPECT_TRUE(window->Flush());
    EXPECT_EQ(std::string(block), "..aBc...");

    auto tail = OutStream::Adopt(CreateDividedOutputStream(source.Get(), 6));
    EXPECT_EQ(tail->GetSize(), 2u);
    // 6 + 3 = 9 passes the block's 8 bytes.
    EXPECT_EQ(CreateDividedOutputStream(source.Get(), 6, 3), nullptr);
    tail->Close();
    EXPECT_FALSE(tail->Flush());
}

}  // namespace
}  // namespace vell
