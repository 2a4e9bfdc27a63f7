/*
 * Checks FormatString, which expands a printf-like specification over a list of tagged FormatArg
 * values into a UTF-16 string, or returns a message pointer instead when the specification or an
 * argument is bad. The Format helper narrows the output to a std::string and prefixes any error
 * with "error: ", so each case compares against one plain ASCII expectation.
 */
#include "squirrel/stdlib/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sqstd {
namespace {

FormatArg Int(int32_t v) { return {.kind = FormatArg::Kind::kInteger, .integer = v, .string = {}}; }
FormatArg Real(float v) { return {.kind = FormatArg::Kind::kFloat, .real = v, .string = {}}; }
FormatArg Str(std::u16string_view v) { return {FormatArg::Kind::kString, 0, 0.0f, v}; }
FormatArg Other() { return {}; }

// Only the low byte of each unit is kept, so this works just for ASCII text; the non-ASCII string
// case compares the wide output directly for that reason.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string Format(std::u16string_view format, std::vector<FormatArg> args) {
    std::u16string out;
    const char16_t* error = FormatString(format, args, out);
    return error ? "error: " + Narrow(error) : Narrow(out);
}

TEST(Format, IntegerConversionsUse32BitValues) {
    const struct {
        const char16_t* spec;
        FormatArg arg;
        const char* expected;
    } cases[] = {
        {u"%d", Int(-42), "-42"}, {u"%5d", Int(42), "   42"}, {u"%-5d|", Int(42), "42   |"},
        {u"%05d", Int(-42), "-0042"}, {u"%+d", Int(42), "+42"}, {u"% d", Int(42), " 42"},
        {u"%8.3d", Int(5), "     005"}, {u"%d", Int(INT32_MIN), "-2147483648"}, {u"%x", Int(-1), "ffffffff"},
        {u"%#X", Int(255), "0XFF"}, {u"%#o", Int(8), "010"}, {u"%u", Int(-1), "4294967295"},
        {u"%c", Int('z'), "z"}, {u"%5c", Int('r'), "    r"}, {u"%-3c|", Int('l'), "l  |"},
        {u"%d", Real(-3.99f), "-3"}, {u"%x", Real(16.5f), "10"}, {u"%--5d|", Int(1), "1    |"},
        {u"%99d", Int(1), "                                                                                                  1"},
    };
    // Values are 32-bit: -1 prints as ffffffff under %x and 4294967295 under %u. A float under %d
    // is truncated toward zero, so -3.99 gives -3. A doubled '-' flag is accepted, and width 99 is
    // the widest allowed, since 100 is refused among the error cases.
    for (const auto& c : cases) EXPECT_EQ(Format(c.spec, {c.arg}), c.expected);
}

TEST(Format, FloatConversionsWidenTheSinglePrecisionValue) {
    const struct {
        const char16_t* spec;
        FormatArg arg;
        const char* expected;
    } cases[] = {
        {u"%f", Real(3.14159f), "3.141590"}, {u"%.0f", Real(2.5f), "2"}, {u"%.0f", Real(-0.5f), "-0"},
        {u"%08.3f", Real(-3.14159f), "-003.142"}, {u"%.10f", Real(0.1f), "0.1000000015"},
        {u"%f", Real(16777217.0f), "16777216.000000"}, {u"%E", Real(0.000123f), "1.230000E-04"},
        {u"%10.1e", Real(-5.0f), "  -5.0e+00"}, {u"%g", Real(0.00001f), "1e-05"},
        {u"%G", Real(0.000001234f), "1.234E-06"}, {u"%#g", Real(1.0f), "1.00000"},
        {u"%.2f", Int(-7), "-7.00"}, {u"%e", Int(0), "0.000000e+00"},
        {u"%.99f", Real(1e38f), nullptr},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(Format(c.spec, {c.arg}), c.expected);
        } else {
            // Cases without an expected string check only the length: 1e38f widened to double
            // prints 38 integer digits, then the point, then 99 decimals.
            EXPECT_EQ(Format(c.spec, {c.arg}).size(), 38u + 1 + 99);
        }
    }
}

TEST(Format, StringsArePaddedAndCutInUnits) {
    EXPECT_EQ(Format(u"%10s|", {Str(u"right")}), "     right|");
    EXPECT_EQ(Format(u"%-10s|", {Str(u"left")}), "left      |");
    // Precision cuts the string to its first units before padding, so 'ab-cd' at .2 becomes 'ab'
    // padded to width 8. The 0 flag does not apply to strings, which are still padded with spaces.
    EXPECT_EQ(Format(u"%8.2s|", {Str(u"ab-cd")}), "      ab|");
    EXPECT_EQ(Format(u"%05s", {Str(u"ab")}), "   ab");
    std::u16string out;
    const std::vector<FormatArg> args{Str(u"\u3042\u3044")};
    // Width counts UTF-16 units, so two units under %3s get one space of padding.
    EXPECT_EQ(FormatString(u"%3s", args, out), nullptr);
    EXPECT_EQ(out, u" \u3042\u3044");
}

TEST(Format, LiteralTextAndPercentSigns) {
    EXPECT_EQ(Format(u"100%% done, %d%%", {Int(50)}), "100% done, 50%");
    EXPECT_EQ(Format(u"", {}), "");
    EXPECT_EQ(Format(u"%d%d%d", {Int(1), Int(2), Int(3)}), "123");
    EXPECT_EQ(Format(u"%d", {Int(1), Int(2)}), "1");
    EXPECT_EQ(Format(u"%s=%d (%.1f%%) [%5s]", {Str(u"ratio"), Int(3), Real(37.5f), Str(u"ok")}),
              "ratio=3 (37.5%) [   ok]");
}

TEST(Format, BadSpecificationsAndArgumentsAreErrors) {
    const struct {
        const char16_t* spec;
        std::vector<FormatArg> args;
        const char* expected;
    } cases[] = {
        {u"%d %d", {Int(1)}, "error: not enough paramters for the given format string"},
        {u"%s", {Int(1)}, "error: string expected for the specified format"},
        {u"%s", {Real(1)}, "error: string expected for the specified format"},
        {u"%d", {Str(u"x")}, "error: integer expected for the specified format"},
        {u"%f", {Other()}, "error: float expected for the specified format"},
        {u"%100d", {Int(1)}, "error: width format too long"},
        {u"%.100f", {Real(1)}, "error: precision format too long"},
        {u"%q", {Int(1)}, "error: invalid format"},
        {u"%ld", {Int(1)}, "error: invalid format"},
        {u"abc%", {Int(1)}, "error: invalid format"},
        {u"%5", {Int(1)}, "error: invalid format"},
    };
    // A trailing '%', a width with no conversion letter, or a length modifier such as 'l' is an
    // invalid format. A width or precision of 100 or more has its own message.
    for (const auto& c : cases) EXPECT_EQ(Format(c.spec, c.args), c.expected);
}

}  // namespace
}  // namespace sqstd
