/*
 * Checks the UTF-8 and UTF-16 converters in both directions. Well-formed text of one to four bytes
 * per character must convert exactly and back. Malformed UTF-8 and unpaired UTF-16 surrogates each
 * turn into U+FFFD instead of failing.
 */
#include "squirrel/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace sq {
namespace {

struct Utf8Case {
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf8, WellFormedTextRoundTrips) {
    const Utf8Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE3\x81\x82", u"\u3042"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    const Utf8Case cases[] = {
        {"a\xE3\x81", u"a\uFFFD"},           // truncated at the end
        {"\xE3\x81z", u"\uFFFDz"},           // cut short by an ASCII byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
        {"\xED\xA0\x80", u"\uFFFD"},         // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},     // past U+10FFFF
        {"\x80", u"\uFFFD"},                 // a lone continuation byte
    };
    // PrintToString shows malformed input as escaped bytes, so the failing case stays readable in
    // the message.
    for (const Utf8Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(Utf8, UnpairedSurrogatesBecomeReplacementCharacters) {
    // 0xD800 with no low surrogate after it becomes the three UTF-8 bytes of U+FFFD. The literal
    // is split in two so that b is not read as another hex digit of \xBD.
    EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sq
