/*
 * Tests text readers that take bytes from a source and decode them through a charset decoder into
 * char16_t units. TextReader keeps its own copy of the bytes for a memory reader, which borrows
 * them. ReadChars collects ReadChar results, and -1 marks the end of the text. The tests fix the
 * reader's rules: carriage returns are dropped, a decode failure ends reading, line reads report
 * the characters taken including the terminator, and a reader lacking a decoder or a stream reads
 * nothing. They also cover setting the stream and decoder, Close, and file readers that use Shift
 * JIS when given no decoder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/temp_dir.h"
#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

// A reader over its own copy of the bytes (a memory reader borrows them).
class TextReader {
public:
    // bytes_ is declared before reader_, so it is built first and the pointer handed to
    // CreateMemoryReader points into this object's own string.
    TextReader(std::string bytes, ICharsetDecoder* decoder)
        : bytes_(std::move(bytes)),
          reader_(Ref<IReader>::Adopt(CreateMemoryReader(
              bytes_.data(), static_cast<uint32_t>(bytes_.size()), decoder))) {}
    IReader* operator->() const { return reader_.Get(); }
    IReader* Get() const { return reader_.Get(); }

private:
    std::string bytes_;
    Ref<IReader> reader_;
};

TextReader UnicodeReader(const std::string& bytes) {
    return TextReader(bytes, Ref<ICharsetDecoder>::Adopt(CreateUnicodeCharsetDecoder()).Get());
}

TextReader ShiftJisReader(const std::string& bytes) {
    return TextReader(bytes, Ref<ICharsetDecoder>::Adopt(CreateShiftJisCharsetDecoder()).Get());
}

// ReadChar returns int so that -1 can mark the end apart from every char16_t value.
std::vector<int> ReadChars(IReader* reader, int count) {
    std::vector<int> chars;
    for (int i = 0; i < count; ++i) chars.push_back(reader->ReadChar());
    return chars;
}

TEST(InputStreamReader, CarriageReturnsNeverArrive) {
    // Twelve bytes of little-endian UTF-16 spell A, CR, LF, B, CR, C. Both the CR before the LF
    // and the lone CR are dropped, so five reads give four characters and the end.
    const std::string bytes("A\0\r\0\n\0B\0\r\0C\0", 12);
    auto reader = UnicodeReader(bytes);
    EXPECT_EQ(ReadChars(reader.Get(), 5), (std::vector<int>{'A', '\n', 'B', 'C', -1}));
}

TEST(InputStreamReader, OddFinalByteEndsTheText) {
    // Three bytes make one full unit and a lone byte that forms no unit, so the second read is
    // already the end.
    auto reader = UnicodeReader(std::string("a\0b", 3));
    EXPECT_EQ(ReadChars(reader.Get(), 2), (std::vector<int>{'a', -1}));
}

TEST(InputStreamReader, ShiftJisDoubleBytesArriveAsOneUnit) {
    auto reader = ShiftJisReader("\x82\xA0z\x8A\xBF");
    EXPECT_EQ(ReadChars(reader.Get(), 4), (std::vector<int>{0x3042, 'z', 0x6F22, -1}));
}

TEST(InputStreamReader, UndecodableBytesEndReadingAndStayConsumed) {
    // The four 0xFF bytes give one -1, and the next read gives 'A', so the failing read has moved
    // past all four bytes.
    auto reader = ShiftJisReader("\xFF\xFF\xFF\xFF" "A");
    EXPECT_EQ(ReadChars(reader.Get(), 3), (std::vector<int>{-1, 'A', -1}));
}

TEST(InputStreamReader, ReadLineReturnsCharactersTakenWithTheTerminator) {
    struct Case {
        const char* text;
        std::vector<std::u16string> lines;
        std::vector<uint32_t> results;
    };
    // Results count characters taken from the reader, with the line feed counted and dropped
    // carriage returns not: "x\r\n" gives 2. A four-slot buffer holds three characters plus the
    // terminator, so "abcdef" splits into two lines of 3. At the end ReadLine returns 0 and an
    // empty string.
    const Case cases[] = {
        {"ab\n\ncd", {u"ab", u"", u"cd", u""}, {3, 1, 2, 0}},
        {"x\r\ny\r\n", {u"x", u"y", u""}, {2, 2, 0}},
        {"abcdef", {u"abc", u"def", u""}, {3, 3, 0}},
    };
    for (const Case& c : cases) {
        auto reader = ShiftJisReader(c.text);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Filling with '?' shows that every call writes a terminator, even when it returns 0.
            char16_t line[4] = {u'?', u'?', u'?', u'?'};
            EXPECT_EQ(reader->ReadLine(line, 4), c.results[i]) << c.text << " line " << i;
            EXPECT_EQ(std::u16string(line), c.lines[i]) << c.text << " line " << i;
        }
    }
}

TEST(InputStreamReader, ReadUntilStopsAtAnyTerminator) {
    auto reader = ShiftJisReader("key=value");
    char16_t text[16];
    // 4 counts the three letters and the consumed '='. For "value" the end of text stops the read
    // with no '=' counted.
    EXPECT_EQ(reader->ReadUntil(text, 16, u'='), 4u);
    EXPECT_EQ(std::u16string(text), u"key");
    EXPECT_EQ(reader->ReadUntil(text, 16, u'='), 5u);
    EXPECT_EQ(std::u16string(text), u"value");
    EXPECT_EQ(reader->ReadUntil(nullptr, 16, u'='), 0u);
    EXPECT_EQ(reader->ReadUntil(text, 0, u'='), 0u);
}

TEST(InputStreamReader, ReadAndSkipCountCharacters) {
    // Skip and Read count characters, not bytes, so the two-byte pair counts as one.
    auto reader = ShiftJisReader("abc\x82\xA0" "defg");
    EXPECT_EQ(reader->Skip(2), 2u);
    char16_t text[4];
    EXPECT_EQ(reader->Read(text, 4), 3u);
    EXPECT_EQ(std::u16string(text), u"c\x3042" u"d");
    // After a, b, c, the pair and d, only e, f and g remain, so Skip stops at 3.
    EXPECT_EQ(reader->Skip(10), 3u);
    EXPECT_EQ(reader->Read(text, 4), 0u);
    // A read at the end still writes an empty, terminated string.
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(reader->Read(nullptr, 4), 0u);
}

TEST(InputStreamReader, WithoutACodecOrStreamItCannotRead) {
    const char data[] = "abc";
    // With a null decoder the memory reader still exists, but it reports neither open nor closed
    // and reads nothing.
    auto reader = Ref<IReader>::Adopt(CreateMemoryReader(data, 3, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_FALSE(reader->IsClosed());
    EXPECT_EQ(reader->ReadChar(), -1);
    EXPECT_EQ(reader->Skip(1), 0u);

    auto bare = Ref<IInputStreamReader>::Adopt(CreateInputStreamReader(nullptr, nullptr));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->IsClosed());
    // A null stream is refused.
    EXPECT_FALSE(bare->SetStream(nullptr));
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(data, 3));
    EXPECT_TRUE(bare->SetStream(stream.Get()));
    EXPECT_EQ(bare->GetStream(), stream.Get());
    // A stream alone does not make the reader open. Reading starts to work only once a decoder is
    // set too.
    EXPECT_FALSE(bare->IsOpen());
    auto decoder = Ref<ICharsetDecoder>::Adopt(CreateShiftJisCharsetDecoder());
    EXPECT_TRUE(bare->SetDecoder(decoder.Get()));
    EXPECT_EQ(bare->GetDecoder(), decoder.Get());
    EXPECT_EQ(bare->ReadChar(), 'a');
    // Close drops the stream only.
    bare->Close();
    EXPECT_EQ(bare->GetStream(), nullptr);
    EXPECT_EQ(bare->GetDecoder(), decoder.Get());
    EXPECT_EQ(bare->ReadChar(), -1);
}

TEST(InputStreamReader, IsClosedFollowsTheStream) {
    const char data[] = "abc";
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(data, 3));
    auto decoder = Ref<ICharsetDecoder>::Adopt(CreateShiftJisCharsetDecoder());
    auto reader =
        Ref<IInputStreamReader>::Adopt(CreateInputStreamReader(stream.Get(), decoder.Get()));
    EXPECT_FALSE(reader->IsClosed());
    stream->Close();
    // The reader sees the stream closed from outside and then counts as closed and not open.
    EXPECT_TRUE(reader->IsClosed());
    EXPECT_FALSE(reader->IsOpen());
}

TEST(FileReader, ReadsShiftJisUnlessToldOtherwise) {
    test::TempDir dir;
    dir.Write("sjis.txt", "\x93\xFA\x96\x7B\r\n");
    // Given no decoder, a file reader still works and decodes Shift JIS. ReadLine returns 3 for
    // the two units and the line feed, and the CR is dropped.
    auto reader = Ref<IReader>::Adopt(CreateFileReader(dir.Path16("sjis.txt").c_str(), nullptr));
    ASSERT_TRUE(reader);
    char16_t line[8];
    EXPECT_EQ(reader->ReadLine(line, 8), 3u);
    EXPECT_EQ(std::u16string(line), u"\x65E5\x672C");

    dir.Write("utf16.txt", std::string("\xFF\xFE\x42\x30", 4));
    auto decoder = Ref<ICharsetDecoder>::Adopt(CreateUnicodeCharsetDecoder());
    auto unicode =
        Ref<IReader>::Adopt(CreateFileReader(dir.Path16("utf16.txt").c_str(), decoder.Get()));
    // The byte-order mark is not stripped; it arrives as the first unit, 0xFEFF.
    EXPECT_EQ(ReadChars(unicode.Get(), 3), (std::vector<int>{0xFEFF, 0x3042, -1}));

    // A missing file or a null path gives no reader at all.
    EXPECT_EQ(CreateFileReader(dir.Path16("missing").c_str(), nullptr), nullptr);
    EXPECT_EQ(CreateFileReader(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace vell
