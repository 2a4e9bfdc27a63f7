/*
 * Converts between text and numbers and keeps TypedValue's text, integer and double in step. Each
 * setter stores one form and derives the other two at once: text is parsed by ParseInteger and
 * ParseReal, numbers are formatted by FormatInteger or FormatReal, and a double is truncated by
 * TruncateToInteger. SetUtf8 parses the numbers from a slice of a shared UTF-8 text but leaves the
 * UTF-16 text pending; GetString builds it on its first call and caches it. The other setters drop
 * any pending slice.
 */
#include "core/document/typed_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "core/text/utf8.h"

namespace vell {
namespace {

template <class Char>
bool IsSpace(Char c) {
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    // It is tested without a locale, so char and char16_t text behave alike.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char>
bool IsDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <class Char>
size_t SkipSpace(std::basic_string_view<Char> text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

template <class Char>
int32_t ParseIntegerOf(std::basic_string_view<Char> text) {
    size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate as a negative magnitude so INT32_MIN fits.
    int64_t value = 0;
    // kLimit is 2^31, the magnitude of INT32_MIN. Summing in int64_t and clamping there keeps any
    // run of digits from overflowing: "99999999999" stops at kLimit.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    // -kLimit is exactly INT32_MIN, so "-2147483648" and "-99999999999" both give INT32_MIN. On
    // the positive side, 2^31 or more saturates to INT32_MAX, "  +12abc" gives 12 and "-" alone
    // gives 0.
    if (negative) return static_cast<int32_t>(-value);
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

// Only a sign, decimal digits, a point and an exponent are copied, so strtod_l never sees a
// hexadecimal, infinity or NaN form. For example, "0x1A" copies only "0" and gives 0.
template <class Char>
double ParseRealOf(std::basic_string_view<Char> text) {
    // Copy the decimal prefix to ASCII, then let the C library round it.
    std::string number;
    size_t i = SkipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(static_cast<char>(text[i++]));
    size_t digits = 0;
    uint64_t whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        number.push_back(static_cast<char>(text[i]));
        whole = whole * 10 + (text[i] - '0');
    }
    const bool fraction = i < text.size() && text[i] == '.';
    if (fraction) {
        number.push_back('.');
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
    }
    if (digits == 0) return 0;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent is kept only if a digit follows the 'e' and its optional sign. With "1e" or
        // "1e+", number stays "1" and the letters are ignored.
        exponent = j < text.size() && IsDigit(text[j]);
        if (exponent) {
            number.push_back('e');
            for (j = i + 1; j < text.size() && !IsDigit(text[j]); ++j) number.push_back(static_cast<char>(text[j]));
            for (; j < text.size() && IsDigit(text[j]); ++j) number.push_back(static_cast<char>(text[j]));
        }
    }
    // Whole numbers below 2^53 are exact as doubles: no rounding to ask for.
    if (!fraction && !exponent && digits <= 15) return number[0] == '-' ? -static_cast<double>(whole) : whole;
    // The C locale is created once, on the first call that gets this far, so '.' stays the decimal
    // point whatever locale the process uses.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace

int32_t ParseInteger(std::u16string_view text) { return ParseIntegerOf(text); }
int32_t ParseInteger(std::string_view text) { return ParseIntegerOf(text); }
double ParseReal(std::u16string_view text) { return ParseRealOf(text); }
double ParseReal(std::string_view text) { return ParseRealOf(text); }

std::u16string FormatInteger(int32_t value) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::u16string(buffer, end);
}

std::u16string FormatReal(double value) {
    char buffer[64];
    // General notation with precision 6, as in printf's %g: 0.1 + 0.2 gives "0.3" and 1234567.0
    // gives "1.23457e+06".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    return std::u16string(buffer, end);
}

int32_t TruncateToInteger(double value) {
    if (std::isnan(value)) return 0;
    // Comparing against the limits as doubles also catches the infinities: 3e9 gives INT32_MAX.
    // Inside the range the cast truncates toward zero, so -2.7 gives -2.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

void TypedValue::SetString(const char16_t* text) {
    SetString(text ? std::u16string(text) : std::u16string());
}

void TypedValue::SetString(std::u16string text) {
    pendingSource_.reset();
    text_ = std::move(text);
    integer_ = ParseInteger(std::u16string_view(text_));
    real_ = ParseReal(std::u16string_view(text_));
}

void TypedValue::SetInt(int32_t value) {
    pendingSource_.reset();
    text_ = FormatInteger(value);
    integer_ = value;
    real_ = value;
}

void TypedValue::SetFloat(double value) {
    pendingSource_.reset();
    // The text is rounded but real_ is not. After SetFloat(0.1234567), GetString gives "0.123457",
    // GetFloat gives 0.1234567 and GetInt gives 0.
    text_ = FormatReal(value);
    integer_ = TruncateToInteger(value);
    real_ = value;
}

void TypedValue::SetUtf8(std::shared_ptr<const std::string> source, size_t offset, size_t length) {
    if (length == 0) {
        SetString(std::u16string());
        return;
    }
    const std::string_view text = std::string_view(*source).substr(offset, length);
    integer_ = ParseInteger(text);
    real_ = ParseReal(text);
    text_.clear();
    pendingOffset_ = offset;
    pendingLength_ = length;
    // Only the offset and length are stored, so the slice stays correct if the shared string later
    // grows at its end.
    pendingSource_ = std::move(source);
}

const char16_t* TypedValue::GetString() const {
    // The conversion runs once per SetUtf8, then the source is released and later calls return the
    // cached text. Bytes that do not convert give an empty text.
    if (pendingSource_) {
        text_ = Utf8ToUtf16(std::string_view(*pendingSource_).substr(pendingOffset_, pendingLength_))
                    .value_or(std::u16string());
        pendingSource_.reset();
    }
    return text_.c_str();
}

}  // namespace vell
