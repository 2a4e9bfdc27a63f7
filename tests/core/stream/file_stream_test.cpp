/*
 * Tests file streams in a temporary directory: written bytes read back after an overwrite, seek
 * and skip at and past the end, truncation on open, refusal of null, missing and directory paths,
 * backslash separators, and closed streams doing nothing.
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

TEST(FileStream, WrittenBytesReadBack) {
    test::TempDir dir;
    {
        auto out = OutStream::Adopt(CreateFileOutputStream(dir.Path16("f.bin").c_str()));
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->IsOpen());
        EXPECT_EQ(out->Write("hello", 5), 5u);
        // Only the low byte 0xFF is written, as the file content shows.
        EXPECT_EQ(out->WriteByte(0x1FF), 1u);
        EXPECT_EQ(out->Tell(), 6u);
        EXPECT_EQ(out->GetSize(), 6u);
        // Seeking back to 1 overwrites "e" with "E" and leaves the rest.
        EXPECT_TRUE(out->Seek(1));
        EXPECT_EQ(out->Write("E", 1), 1u);
        EXPECT_TRUE(out->Flush());
    }
    // The output stream's Ref is gone before the file is read.
    EXPECT_EQ(dir.Read("f.bin"), "hEllo\xFF");

    auto in = InStream::Adopt(CreateFileInputStream(dir.Path16("f.bin").c_str()));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->GetSize(), 6u);
    char bytes[8] = {};
    EXPECT_EQ(in->Read(bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), "hE");
    EXPECT_EQ(in->Tell(), 2u);
    // After two bytes have been read, skipping 3 reaches position 5, the last byte.
    EXPECT_EQ(in->Skip(3), 3u);
    EXPECT_EQ(in->ReadByte(), 0xFF);
    EXPECT_EQ(in->ReadByte(), -1);
    EXPECT_EQ(in->Read(bytes, 8), 0u);
}

TEST(FileStream, SeekToTheSizeSucceedsAndSkipStopsThere) {
    test::TempDir dir;
    dir.Write("f", "abcd");
    auto in = InStream::Adopt(CreateFileInputStream(dir.Path16("f").c_str()));
    // For files, seeking to the size succeeds; there ReadByte gives -1.
    EXPECT_TRUE(in->Seek(4));
    EXPECT_EQ(in->ReadByte(), -1);
    EXPECT_TRUE(in->Seek(1));
    EXPECT_EQ(in->Skip(100), 3u);
    EXPECT_EQ(in->Tell(), 4u);
    // Past the end nothing is skipped and the position stays.
    EXPECT_TRUE(in->Seek(10));
    EXPECT_EQ(in->Skip(5), 0u);
    EXPECT_EQ(in->Tell(), 10u);
}

TEST(FileStream, OutputTruncatesAnExistingFile) {
    test::TempDir dir;
    dir.Write("f", "old content");
    auto out = OutStream::Adopt(CreateFileOutputStream(dir.Path16("f").c_str()));
    ASSERT_TRUE(out);
    // Nothing was written, so opening the stream alone emptied the file.
    out.Reset();
    EXPECT_EQ(dir.Read("f"), "");
}

TEST(FileStream, FactoriesRefuseNullMissingAndDirectories) {
    test::TempDir dir;
    EXPECT_EQ(CreateFileInputStream(nullptr), nullptr);
    EXPECT_EQ(CreateFileOutputStream(nullptr), nullptr);
    EXPECT_EQ(CreateFileInputStream(dir.Path16("missing").c_str()), nullptr);
    // Missing parent directories are not created.
    EXPECT_EQ(CreateFileOutputStream(dir.Path16("no/such/dir/f").c_str()), nullptr);
    // Path16 with no name is the directory itself.
    EXPECT_EQ(CreateFileInputStream(dir.Path16().c_str()), nullptr);
    EXPECT_EQ(CreateFileOutputStream(dir.Path16().c_str()), nullptr);
}

TEST(FileStream, BackslashPathsReachTheFile) {
    test::TempDir dir;
    dir.Write("f", "x");
    std::u16string path = dir.Path16("f");
    for (char16_t& c : path) if (c == u'/') c = u'\\';
    auto in = InStream::Adopt(CreateFileInputStream(path.c_str()));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadByte(), 'x');
}

TEST(FileStream, ClosedStreamsDoNothing) {
    test::TempDir dir;
    dir.Write("f", "abc");
    auto in = InStream::Adopt(CreateFileInputStream(dir.Path16("f").c_str()));
    in->Close();
    EXPECT_TRUE(in->IsClosed());
    EXPECT_FALSE(in->IsOpen());
    char byte;
    EXPECT_EQ(in->Read(&byte, 1), 0u);
    EXPECT_EQ(in->ReadByte(), -1);
    EXPECT_EQ(in->Skip(1), 0u);
    EXPECT_FALSE(in->Seek(0));
    // A closed stream reports size 0.
    EXPECT_EQ(in->GetSize(), 0u);

    auto out = OutStream::Adopt(CreateFileOutputStream(dir.Path16("g").c_str()));
    out->Close();
    EXPECT_EQ(out->Write("a", 1), 0u);
    EXPECT_EQ(out->WriteByte('a'), 0u);
    EXPECT_FALSE(out->Flush());
    // A closed output stream reports position 0.
    EXPECT_EQ(out->Tell(), 0u);
}

}  // namespace
}  // namespace vell
