/*
 * Tests TypedValue, which keeps one value as text, integer and real at once: setting any one form
 * derives the other two. Text yields its leading decimal number, with integers clamped to the
 * 32-bit range, and reals are written with six significant digits.
 */
#include "core/document/typed_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vell {
namespace {

TEST(TypedValue, NewValueIsEmptyAndZero) {
    TypedValue value;
    EXPECT_EQ(std::u16string(value.GetString()), u"");
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_EQ(value.GetFloat(), 0.0);
}

TEST(TypedValue, TextDerivesIntegerAndRealAsTheCLibraryDoes) {
    struct Case {
        const char16_t* text;
        int32_t integer;
        double real;
    };
    // The integer stops at the first non-digit, so "+3.5e2x" gives 3 while the real takes the
    // exponent for 350; an exponent with no digits ("1e") is ignored; hex and "inf" read as 0;
    // out-of-range integers clamp to INT_MAX or INT_MIN while the real keeps the full value.
    const Case cases[] = {
        {u"12abc", 12, 12.0},
        {u"abc", 0, 0.0},
        {u"  -7", -7, -7.0},
        {u"+3.5e2x", 3, 350.0},
        {u"1e", 1, 1.0},
        {u"2E-1", 2, 0.2},
        {u"1e+3", 1, 1000.0},
        {u"-0", 0, -0.0},
        {u".5", 0, 0.5},
        {u"-.", 0, 0.0},
        {u"0x1A", 0, 0.0},
        {u"inf", 0, 0.0},
        {u"99999999999", INT_MAX, 99999999999.0},
        {u"-2147483648", INT_MIN, -2147483648.0},
        {u"-99999999999", INT_MIN, -99999999999.0},
        {u"\t\n 42 ", 42, 42.0},
        {u"", 0, 0.0},
    };
    for (const Case& c : cases) {
        TypedValue value;
        value.SetString(c.text);
        EXPECT_EQ(std::u16string(value.GetString()), c.text);
        EXPECT_EQ(value.GetInt(), c.integer) << std::string(c.text, c.text + std::u16string(c.text).size());
        EXPECT_DOUBLE_EQ(value.GetFloat(), c.real);
    }
}

TEST(TypedValue, NullTextClearsTheValue) {
    TypedValue value;
    value.SetInt(5);
    // A null pointer leaves all three forms empty or zero, as on a new value.
    value.SetString(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(std::u16string(value.GetString()), u"");
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_EQ(value.GetFloat(), 0.0);
}

TEST(TypedValue, NumbersAreWrittenInDecimalAndSixSignificantDigits) {
    struct Case {
        double real;
        const char16_t* text;
        int32_t integer;
    };
    // 1e6 needs seven digits, so it turns to exponent form "1e+06" while 100000 does not; GetFloat
    // returns the stored double rather than the six-digit text, so 3.14159265 survives, and the
    // integer truncates toward zero and clamps.
    const Case cases[] = {
        {0.5, u"0.5", 0},         {3.14159265, u"3.14159", 3}, {100000, u"100000", 100000},
        {1e6, u"1e+06", 1000000}, {2.75, u"2.75", 2},          {-2.75, u"-2.75", -2},
        {1e20, u"1e+20", INT_MAX}, {-1e20, u"-1e+20", INT_MIN},
    };
    for (const Case& c : cases) {
        TypedValue value;
        value.SetFloat(c.real);
        EXPECT_EQ(std::u16string(value.GetString()), c.text);
        EXPECT_EQ(value.GetInt(), c.integer);
        EXPECT_EQ(value.GetFloat(), c.real);
    }
    TypedValue value;
    // An integer is written with no decimal point.
    value.SetInt(-42);
    EXPECT_EQ(std::u16string(value.GetString()), u"-42");
    EXPECT_EQ(value.GetFloat(), -42.0);
}

}  // namespace
}  // namespace vell
