/*
 * Formats script values printf-style into a UTF-16 string. FormatString copies literal text and
 * turns %% into %. For every other specifier it gathers flags, width and precision into a Spec,
 * takes the next argument and appends it. Numbers go through the C library via AppendC, while
 * strings and %c go through AppendPadded. It returns null on success or one of the messages above,
 * keeping any text already appended in out.
 */
#include "format.h"

#include <cmath>
#include <cstdio>

namespace sqstd {

namespace {

constexpr char16_t kNotEnoughParams[] = u"not enough paramters for the given format string";
constexpr char16_t kWidthTooLong[] = u"width format too long";
constexpr char16_t kPrecisionTooLong[] = u"precision format too long";
constexpr char16_t kInvalidFormat[] = u"invalid format";
constexpr char16_t kStringExpected[] = u"string expected for the specified format";
constexpr char16_t kIntegerExpected[] = u"integer expected for the specified format";
constexpr char16_t kFloatExpected[] = u"float expected for the specified format";

// Width and precision have at most two digits in 2.2.
constexpr int kMaxDigits = 2;

struct Spec {
    bool left = false;
    // The longest spelling is %, five flags, two width digits, a dot, two precision digits and the
    // conversion. That is 12 characters plus the terminator, which is why repeated flags are
    // dropped.
    char text[16];  // the conversion spelled for the C library: %, flags, width, precision
    int length = 0;
    int width = 0;
    int precision = -1;

    void Add(char c) { text[length++] = c; }
};

// What x86 gives for a float that has no 32-bit integer value.
int32_t TruncateToInteger(float f) {
    // The negated test also catches NaN: 3e9f and NaN give INT32_MIN, while -2.7f truncates to -2.
    // 2147483648.0f is exactly 2^31, so that bound is exclusive.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(f);
}

void AppendAscii(std::u16string& out, const char* s, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(s[i]));
}

// Pads with spaces only, as the C library does for %s and %c.
void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& spec) {
    // Width 5 and text "ab" give three spaces, before the text or, with the - flag, after it; the
    // 0 flag is ignored here.
    const size_t pad = spec.width > static_cast<int>(text.size()) ? spec.width - text.size() : 0;
    if (!spec.left) out.append(pad, u' ');
    out.append(text);
    if (spec.left) out.append(pad, u' ');
}

template <class T>
void AppendC(std::u16string& out, Spec spec, char conv, T value) {
    spec.Add(conv);
    spec.text[spec.length] = '\0';
    // Width and precision are below 100, so this fits all but huge %f values.
    char small[160];
    // snprintf returns the full length needed, so a longer result, such as %.99f of 1e100, is
    // formatted again into a buffer of exactly that size.
    const int n = std::snprintf(small, sizeof small, spec.text, value);
    if (n < static_cast<int>(sizeof small)) {
        AppendAscii(out, small, n);
        return;
    }
    std::string big(n + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.text, value);
    AppendAscii(out, big.data(), n);
}

// At most two digits are read: in "%123d" the third digit fails. With no digits the value stays 0,
// so "%.f" means precision 0.
bool ReadDigits(std::u16string_view f, size_t& i, Spec& spec, int& value) {
    int digits = 0;
    value = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        if (++digits > kMaxDigits) return false;
        value = value * 10 + (f[i] - '0');
        spec.Add(static_cast<char>(f[i]));
        ++i;
    }
    return true;
}

}  // namespace

const char16_t* FormatString(std::u16string_view f, std::span<const FormatArg> args, std::u16string& out) {
    size_t next = 0;
    size_t i = 0;
    while (i < f.size()) {
        if (f[i] != '%') {
            out.push_back(f[i++]);
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == '%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Spec spec;
        spec.Add('%');
        // Each flag is kept once: repeating one changes nothing.
        bool seen[5] = {};
        constexpr char kFlags[] = "-+ #0";
        for (; i < f.size(); ++i) {
            int k = 0;
            while (k < 5 && f[i] != kFlags[k]) ++k;
            if (k == 5) break;
            if (!seen[k]) spec.Add(kFlags[k]);
            seen[k] = true;
        }
        spec.left = seen[0];
        if (!ReadDigits(f, i, spec, spec.width)) return kWidthTooLong;
        if (i < f.size() && f[i] == '.') {
            spec.Add('.');
            ++i;
            if (!ReadDigits(f, i, spec, spec.precision)) return kPrecisionTooLong;
        }
        // A format that ends after % or after its flags, width or precision has no conversion.
        if (i >= f.size()) return kInvalidFormat;
        const char16_t conv = f[i++];
        if (next >= args.size()) return kNotEnoughParams;
        const FormatArg& arg = args[next++];
        const bool number = arg.kind == FormatArg::Kind::kInteger || arg.kind == FormatArg::Kind::kFloat;
        switch (conv) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c': {
            if (!number) return kIntegerExpected;
            const int32_t v = arg.kind == FormatArg::Kind::kInteger ? arg.integer : TruncateToInteger(arg.real);
            if (conv == 'c') {
                // %c keeps the low 16 bits as one UTF-16 unit and pads it like a string.
                const char16_t unit = static_cast<char16_t>(v);
                AppendPadded(out, std::u16string_view(&unit, 1), spec);
            } else if (conv == 'd' || conv == 'i') {
                AppendC(out, spec, 'd', v);
            } else {
                // Unsigned conversions receive the value as uint32_t, so -1 with %x prints
                // ffffffff.
                AppendC(out, spec, static_cast<char>(conv), static_cast<uint32_t>(v));
            }
            break;
        }
        case 'f': case 'e': case 'E': case 'g': case 'G': {
            if (!number) return kFloatExpected;
            // An integer goes through float first, so 16777217 prints as 16777216.
            const double v = arg.kind == FormatArg::Kind::kFloat ? arg.real : static_cast<float>(arg.integer);
            AppendC(out, spec, static_cast<char>(conv), v);
            break;
        }
        case 's': {
            if (arg.kind != FormatArg::Kind::kString) return kStringExpected;
            std::u16string_view s = arg.string;
            // Precision cuts %s text: "%.3s" of "abcdef" gives "abc".
            if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < s.size()) s = s.substr(0, spec.precision);
            AppendPadded(out, s, spec);
            break;
        }
        default:
            return kInvalidFormat;
        }
    }
    return nullptr;
}

}  // namespace sqstd
