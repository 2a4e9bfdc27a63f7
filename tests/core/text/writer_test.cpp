/*
 * Tests text writers that encode char16_t text through a charset encoder into an output stream.
 * MemoryWriter builds a writer over its own 64-byte block. It reads back what has been written by
 * asking the writer's stream for its position. The tests cover line-feed translation, the
 * character counts the write calls return, stopping at characters the charset cannot represent,
 * writers with no encoder, Close, and file writers that default to Shift JIS and truncate.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/temp_dir.h"
#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

// A writer into a memory block, and what it has written so far.
class MemoryWriter {
public:
    // By default the capacity is the whole 64-byte block. The cast assumes CreateMemoryWriter
    // returns an output-stream writer. The stream pointer is taken once and held without a
    // reference.
    explicit MemoryWriter(ICharsetEncoder* encoder, uint32_t capacity = sizeof block_)
        : writer_(Ref<IWriter>::Adopt(CreateMemoryWriter(block_, capacity, encoder))),
          stream_(static_cast<IOutputStreamWriter*>(writer_.Get())->GetStream()) {}

    IWriter* operator->() { return writer_.Get(); }
    // The stream started at offset 0, so Tell is the number of bytes written, and the rest of the
    // block is ignored.
    std::string Written() {
        auto out = static_cast<IRandomAccessOutputStream*>(stream_);
        return std::string(block_, out->Tell());
    }

private:
    char block_[64] = {};
    Ref<IWriter> writer_;
    IOutputStream* stream_;
};

Ref<ICharsetEncoder> Unicode() { return Ref<ICharsetEncoder>::Adopt(CreateUnicodeCharsetEncoder()); }
Ref<ICharsetEncoder> ShiftJis() { return Ref<ICharsetEncoder>::Adopt(CreateShiftJisCharsetEncoder()); }

TEST(OutputStreamWriter, LineFeedsGoOutAsCrLf) {
    MemoryWriter writer(Unicode().Get());
    // WriteChar counts characters, not bytes: the line feed goes out as CR LF, four bytes in
    // UTF-16, yet counts 1.
    EXPECT_EQ(writer->WriteChar(u'a'), 1u);
    EXPECT_EQ(writer->WriteChar(u'\n'), 1u);
    EXPECT_EQ(writer.Written(), std::string("a\0\r\0\n\0", 6));
}

TEST(OutputStreamWriter, WriteLineFormsCountTheLineFeed) {
    MemoryWriter writer(ShiftJis().Get());
    // The added line feed counts as one character although CR LF goes out. The length form writes
    // only the first two units of "xyz".
    EXPECT_EQ(writer->WriteLine(u"ab"), 3u);
    EXPECT_EQ(writer->WriteLine(u"xyz", 2), 3u);
    EXPECT_EQ(writer->WriteString(u"\x3042"), 1u);
    EXPECT_EQ(writer->Write(u"cd", 2), 2u);
    EXPECT_EQ(writer.Written(), "ab\r\nxy\r\n\x82\xA0" "cd");
    EXPECT_EQ(writer->WriteString(nullptr), 0u);
    EXPECT_EQ(writer->Write(nullptr, 2), 0u);
    EXPECT_EQ(writer->Write(u"a", 0), 0u);
    EXPECT_TRUE(writer->Flush());
}

TEST(OutputStreamWriter, StopsAtACharacterTheCharsetCannotRepresent) {
    MemoryWriter writer(ShiftJis().Get());
    EXPECT_EQ(writer->WriteChar(u'\x0100'), 0u);
    EXPECT_EQ(writer.Written(), "");
    // Writing stops at the first unmappable unit and returns the number written before it, so "cd"
    // and "f" never go out.
    EXPECT_EQ(writer->WriteString(u"ab\x0100" u"cd"), 2u);
    EXPECT_EQ(writer->Write(u"e\x0100" u"f", 3), 1u);
    EXPECT_EQ(writer.Written(), "abe");
}

TEST(OutputStreamWriter, WithoutAnEncoderItCannotWrite) {
    // With no encoder the writer is neither open nor closed and writes nothing.
    MemoryWriter writer(nullptr);
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_FALSE(writer->IsClosed());
    EXPECT_EQ(writer->WriteChar(u'a'), 0u);
    EXPECT_EQ(writer.Written(), "");
}

TEST(OutputStreamWriter, CloseDropsTheStreamAndKeepsTheEncoder) {
    char block[8];
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, 8));
    auto encoder = ShiftJis();
    auto writer =
        Ref<IOutputStreamWriter>::Adopt(CreateOutputStreamWriter(stream.Get(), encoder.Get()));
    EXPECT_EQ(writer->GetStream(), stream.Get());
    writer->Close();
    EXPECT_EQ(writer->GetStream(), nullptr);
    EXPECT_EQ(writer->GetEncoder(), encoder.Get());
    EXPECT_FALSE(writer->IsOpen());
    // With its stream gone the writer cannot flush or write.
    EXPECT_FALSE(writer->Flush());
    EXPECT_EQ(writer->WriteChar(u'a'), 0u);
    // SetEncoder(nullptr) reports false, yet the next check finds the encoder cleared.
    EXPECT_FALSE(writer->SetEncoder(nullptr));
    EXPECT_EQ(writer->GetEncoder(), nullptr);
}

TEST(FileWriter, WritesShiftJisUnlessToldOtherwiseAndTruncates) {
    test::TempDir dir;
    // The old, longer content must be gone afterwards, so opening truncates rather than overwrites
    // in place.
    dir.Write("out.txt", "previous content that is long");
    {
        // Each inner scope releases its writer before the file is read back.
        auto writer = Ref<IWriter>::Adopt(CreateFileWriter(dir.Path16("out.txt").c_str(), nullptr));
        ASSERT_TRUE(writer);
        writer->WriteLine(u"\x65E5\x672C");
    }
    EXPECT_EQ(dir.Read("out.txt"), "\x93\xFA\x96\x7B\r\n");
    {
        auto writer = Ref<IWriter>::Adopt(
            CreateFileWriter(dir.Path16("u.txt").c_str(), Unicode().Get()));
        writer->WriteString(u"\x3042");
    }
    // No byte-order mark goes out, only the unit's two bytes.
    EXPECT_EQ(dir.Read("u.txt"), "\x42\x30");
    // A path in a missing directory gives no writer; directories are not created.
    EXPECT_EQ(CreateFileWriter(dir.Path16("no/dir/f").c_str(), nullptr), nullptr);
    EXPECT_EQ(CreateFileWriter(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace vell
