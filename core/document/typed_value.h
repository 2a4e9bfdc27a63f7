#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vell {

// A text, a signed 32-bit integer and a double kept in step: the value of
// XML nodes and attributes and of CSV cells.
class TypedValue {
public:
    // Null gives an empty text and zero numbers.
    void SetString(const char16_t* text);
    void SetString(std::u16string text);
    void SetInt(int32_t value);
    void SetFloat(double value);
    // Takes `length` bytes of UTF-8 at `offset` of a shared text. The numbers
    // are derived at once; the UTF-16 text only when first asked for, so a
    // loaded tree does not copy every element's (nested) content up front.
    void SetUtf8(std::shared_ptr<const std::string> source, size_t offset, size_t length);

    // NUL-terminated; valid until the next setter.
    const char16_t* GetString() const;
    int32_t GetInt() const { return integer_; }
    double GetFloat() const { return real_; }

private:
    mutable std::u16string text_;
    mutable std::shared_ptr<const std::string> pendingSource_;
    size_t pendingOffset_ = 0;
    size_t pendingLength_ = 0;
    int32_t integer_ = 0;
    double real_ = 0;
};

// The base-10 string-to-long conversion of the C library with a 32-bit long:
// leading white space, an optional sign, digits; 0 without digits; out of
// range saturates.
int32_t ParseInteger(std::u16string_view text);
int32_t ParseInteger(std::string_view text);
// The C library's string-to-double on the longest decimal prefix (no
// hexadecimal, infinity or NaN forms); 0 when nothing converts.
double ParseReal(std::u16string_view text);
double ParseReal(std::string_view text);
// Decimal for integers; general notation with 6 significant digits for reals.
std::u16string FormatInteger(int32_t value);
std::u16string FormatReal(double value);
// Truncation toward zero, saturated to the 32-bit range (NaN gives 0).
int32_t TruncateToInteger(double value);

}  // namespace vell
