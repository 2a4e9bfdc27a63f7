/*
 * Tests the little-endian UTF-16 and Shift JIS decoders and encoders through their Ref-held
 * interfaces. Every call returns a CharsetResult with a status, the output pointer, the bytes
 * taken and the characters made. ExpectFailed checks that a failure is all null and zero. Decoders
 * turn bytes into char16_t units one at a time with DecodeChar, or into a terminated buffer with
 * Decode, and CountChars predicts how many units a decode gives. Encoders mirror this with
 * EncodeChar, Encode and CountBytes. The tests fix the edge rules: room is kept for a terminator,
 * odd trailing bytes are ignored, and decoding stops quietly at a bad sequence.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

using Decoder = Ref<ICharsetDecoder>;
using Encoder = Ref<ICharsetEncoder>;

// A failed conversion reports nothing at all, with a null output and zero counts, never a partial
// result.
void ExpectFailed(const CharsetResult& r) {
    EXPECT_EQ(r.status, CHARSET_STATUS_FAILED);
    EXPECT_EQ(r.output, nullptr);
    EXPECT_EQ(r.byteCount, 0u);
    EXPECT_EQ(r.charCount, 0u);
}

TEST(UnicodeCharset, DecodesLittleEndianPairsOneUnitEach) {
    auto decoder = Decoder::Adopt(CreateUnicodeCharsetDecoder());
    // The first pair FF FE, read low byte first, is the expected U+FEFF. The final 0x41 leaves the
    // array at nine bytes, an odd length.
    const uint8_t bytes[] = {0xFF, 0xFE, 0x42, 0x30, 0x3D, 0xD8, 0x00, 0xDE, 0x41};
    char16_t c = 0;
    const CharsetResult r = decoder->DecodeChar(&c, bytes, 2);
    EXPECT_EQ(r.status, CHARSET_STATUS_OK);
    EXPECT_EQ(r.output, &c);
    EXPECT_EQ(r.byteCount, 2u);
    EXPECT_EQ(r.charCount, 1u);
    EXPECT_EQ(c, u'\xFEFF');
    // One byte is half a unit, so the call fails instead of giving a partial character.
    ExpectFailed(decoder->DecodeChar(&c, bytes, 1));
    ExpectFailed(decoder->DecodeChar(nullptr, bytes, 2));
    ExpectFailed(decoder->DecodeChar(&c, nullptr, 2));
    // Surrogates pass through as two units; the odd last byte is no character.
    EXPECT_EQ(decoder->CountChars(bytes, sizeof bytes), 4u);
    char16_t out[8];
    // Nine bytes go in and eight are taken: four units fit in the eight-slot buffer with the
    // terminator after them, and the odd ninth byte is dropped.
    const CharsetResult all = decoder->Decode(out, 8, bytes, sizeof bytes);
    EXPECT_EQ(all.byteCount, 8u);
    // Building a std::u16string from out relies on Decode writing a terminator after the fourth
    // unit.
    EXPECT_EQ(std::u16string(out), u"\xFEFF\x3042\xD83D\xDE00");
}

TEST(UnicodeCharset, DecodeLeavesRoomForTheTerminator) {
    auto decoder = Decoder::Adopt(CreateUnicodeCharsetDecoder());
    const char bytes[10] = {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0};
    char16_t out[3] = {u'x', u'x', u'x'};
    // With three slots only two characters fit, because the third slot takes the terminator, so 4
    // of the 10 bytes are consumed.
    const CharsetResult r = decoder->Decode(out, 3, bytes, 10);
    EXPECT_EQ(r.status, CHARSET_STATUS_OK);
    EXPECT_EQ(r.byteCount, 4u);
    EXPECT_EQ(r.charCount, 2u);
    EXPECT_EQ(std::u16string(out, 3), std::u16string(u"ab\0", 3));
    // A zero-size output cannot even hold the terminator, and zero input bytes fail rather than
    // giving an empty success.
    ExpectFailed(decoder->Decode(out, 0, bytes, 10));
    ExpectFailed(decoder->Decode(out, 3, bytes, 0));
    EXPECT_EQ(decoder->CountChars(nullptr, 4), 0u);
}

TEST(UnicodeCharset, EncodesLowByteFirstWithAOneByteTerminator) {
    auto encoder = Encoder::Adopt(CreateUnicodeCharsetEncoder());
    uint8_t out[8];
    // Pre-filling with 0xEE shows exactly which bytes Encode touched.
    std::fill(std::begin(out), std::end(out), 0xEE);
    // In six bytes, two characters take four. 'y' would need two more plus the terminator, seven
    // in all, so encoding stops, one zero byte ends the output and the sixth byte stays 0xEE.
    const CharsetResult r = encoder->Encode(out, 6, u"\x3042zy");
    EXPECT_EQ(r.status, CHARSET_STATUS_OK);
    EXPECT_EQ(r.byteCount, 4u);
    EXPECT_EQ(r.charCount, 2u);
    const uint8_t expected[] = {0x42, 0x30, 'z', 0, 0, 0xEE};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), out));

    // A one-byte area holds only the terminator, so nothing is encoded but out[0] is still zeroed.
    EXPECT_EQ(encoder->Encode(out, 1, u"a").byteCount, 0u);
    EXPECT_EQ(out[0], 0);
    ExpectFailed(encoder->Encode(out, 8, nullptr));
    // A UTF-16 unit needs two bytes, so one byte of room fails.
    ExpectFailed(encoder->EncodeChar(out, 1, u'a'));
    // Two bytes per unit, with no terminator counted: "abc" gives 6.
    EXPECT_EQ(encoder->CountBytes(u"abc"), 6u);
    EXPECT_EQ(encoder->CountBytes(nullptr), 0u);
    EXPECT_EQ(encoder->CountBytes(u"abc", 0), 0u);
}

// One UTF-16 unit paired with its one- or two-byte Shift JIS form.
struct ShiftJisCase {
    const char16_t* text;
    std::string bytes;
};

// Code page 932: 0x5C is the backslash, and the NEC/IBM extensions are there.
const ShiftJisCase kShiftJisCases[] = {
    {u"A", "\x41"},
    {u"\\", "\x5C"},
    {u"~", "\x7E"},
    {u"\xFF71", "\xB1"},          // half-width katakana a
    {u"\x3042", "\x82\xA0"},      // hiragana a
    {u"\x6F22", "\x8A\xBF"},      // kan
    {u"\x2460", "\x87\x40"},      // circled digit one (NEC row 13)
    {u"\xFF5E", "\x81\x60"},      // full-width tilde
    {u"\x2225", "\x81\x61"},      // parallel
    {u"\x7E8A", "\xFA\x5C"},      // IBM extension whose trail byte is 0x5C
};

TEST(ShiftJisCharset, FollowsCodePage932BothWays) {
    auto decoder = Decoder::Adopt(CreateShiftJisCharsetDecoder());
    auto encoder = Encoder::Adopt(CreateShiftJisCharsetEncoder());
    ASSERT_TRUE(decoder && encoder);
    for (const ShiftJisCase& c : kShiftJisCases) {
        char16_t unit = 0;
        // Two bytes are always passed. For one-byte cases the second byte is the std::string's
        // terminator, and byteCount shows how many bytes were really taken.
        const CharsetResult d = decoder->DecodeChar(&unit, c.bytes.data(), 2);
        EXPECT_EQ(d.status, CHARSET_STATUS_OK) << c.bytes;
        EXPECT_EQ(d.byteCount, c.bytes.size());
        EXPECT_EQ(unit, c.text[0]);
        // Only the first byteCount bytes are compared, so any terminator the encoder adds goes
        // unchecked.
        char out[4] = {};
        const CharsetResult e = encoder->EncodeChar(out, 4, c.text[0]);
        EXPECT_EQ(e.status, CHARSET_STATUS_OK);
        EXPECT_EQ(std::string(out, e.byteCount), c.bytes);
    }
}

TEST(ShiftJisCharset, DoesNotDependOnTheLocale) {
    // Under the plain C locale the double-byte pairs must still decode, so the decoder cannot rely
    // on locale-dependent conversion.
    std::setlocale(LC_ALL, "C");
    auto decoder = Decoder::Adopt(CreateShiftJisCharsetDecoder());
    char16_t out[4];
    decoder->Decode(out, 4, "\x93\xFA\x96\x7B", 4);
    EXPECT_EQ(std::u16string(out), u"\x65E5\x672C");
}

TEST(ShiftJisCharset, IncompleteOrInvalidBytesFail) {
    auto decoder = Decoder::Adopt(CreateShiftJisCharsetDecoder());
    char16_t c = u'x';
    // A lead byte with no trail byte in range fails.
    ExpectFailed(decoder->DecodeChar(&c, "\x82", 1));
    ExpectFailed(decoder->DecodeChar(&c, "\x82\x20", 2));
    ExpectFailed(decoder->DecodeChar(&c, "\xFF", 1));
    ExpectFailed(decoder->DecodeChar(&c, "A", 0));
    // Failed calls leave the output unit untouched.
    EXPECT_EQ(c, u'x');
    // A zero byte decodes as a one-byte character of value zero, rather than ending the input or
    // failing.
    const CharsetResult zero = decoder->DecodeChar(&c, "\0A", 2);
    EXPECT_EQ(zero.byteCount, 1u);
    EXPECT_EQ(c, 0);
    // Decoding stops at a bad sequence and still reports success.
    char16_t out[8];
    // After "a" and the two-byte pair, decoding stops before 0xFF with 3 bytes taken, so the 'b'
    // after it is never reached.
    const CharsetResult r = decoder->Decode(out, 8, "a\x82\xA0\xFF" "b", 5);
    EXPECT_EQ(r.status, CHARSET_STATUS_OK);
    EXPECT_EQ(r.byteCount, 3u);
    EXPECT_EQ(std::u16string(out), u"a\x3042");
    // The final lone 0x82 is an incomplete pair and is not counted.
    EXPECT_EQ(decoder->CountChars("a\x82\xA0\x82", 4), 2u);
}

TEST(ShiftJisCharset, EncoderRefusesUnmappedCharactersAndTooSmallAreas) {
    auto encoder = Encoder::Adopt(CreateShiftJisCharsetEncoder());
    char out[8] = {};
    ExpectFailed(encoder->EncodeChar(out, 8, u'\x0100'));
    ExpectFailed(encoder->EncodeChar(out, 8, u'\xD800'));
    ExpectFailed(encoder->EncodeChar(out, 1, u'\x3042'));
    // Counting stops at the first unmapped unit: "a", the two-byte unit and "b" give 4 bytes, and
    // "c" is never reached.
    EXPECT_EQ(encoder->CountBytes(u"a\x3042" u"b\x0100" u"c"), 4u);
    // A two-byte character that does not fit before the terminator stops encoding.
    const CharsetResult r = encoder->Encode(out, 3, u"a\x3042");
    // In three bytes, 'a' takes one, and the two-byte unit would need two more plus the
    // terminator, so only 'a' is written.
    EXPECT_EQ(r.byteCount, 1u);
    EXPECT_EQ(r.charCount, 1u);
    EXPECT_EQ(std::string(out), "a");
}

}  // namespace
}  // namespace vell
