#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sqstd {

// One argument of `format`, as the formatter sees it.
struct FormatArg {
    enum class Kind { kInteger, kFloat, kString, kOther };
    Kind kind = Kind::kOther;
    int32_t integer = 0;
    float real = 0.0f;
    std::u16string_view string;
};

// printf-style formatting with 2.2's rules: %[-+ #0][w][.p]conv with at most
// two digits of width and precision, conversions d i o u x X c (integers,
// floats truncated), f e E g G (floats, integers widened), s (strings) and %%.
// Appends to `out` and returns null, or returns 2.2's error message.
const char16_t* FormatString(std::u16string_view format, std::span<const FormatArg> args, std::u16string& out);

}  // namespace sqstd
