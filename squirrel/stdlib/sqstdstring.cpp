/*
 * Gives scripts the string functions format, strip, lstrip, rstrip and split, plus a regexp class,
 * and gives host code a C interface over the same regular expressions. Script arguments are read
 * as UTF-16 views of the VM's strings. Format gathers the stack values above its format string
 * into FormatArg records and hands them to FormatString. A regexp instance owns its compiled Regex
 * through the instance pointer and a release hook, and its methods find it by the class type tag.
 * The C functions keep the start of the last searched text in SQRex, so sqstd_rex_getsubexp only
 * makes sense after a match or search on text that is still alive.
 */
#include "squirrel/sqstdstring.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format.h"
#include "regex.h"
#include "registration.h"

// Handle given to host code. It owns the compiled expression, and sqstd_rex_getsubexp adds match
// offsets to base to form pointers into the caller's text.
struct SQRex {
    std::unique_ptr<sqstd::Regex> regex;
    const SQChar* base = nullptr;  // start of the text last searched
};

namespace sqstd {

namespace {

// Returns an empty view when the value is not a string. The length comes from sq_getsize, so
// embedded zero characters are kept.
std::u16string_view StringArgument(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = nullptr;
    if (SQ_FAILED(sq_getstring(v, idx, &s)) || !s) return {};
    return std::u16string_view(s, static_cast<size_t>(sq_getsize(v, idx)));
}

// Formats the values above the format string at idx into `out`; null or the error message.
const char16_t* FormatStack(HSQUIRRELVM v, SQInteger idx, std::u16string& out) {
    // The arguments are the values from idx + 1 up to the top. With the format string at 2 and the
    // top at 5, there are three arguments, at 3, 4 and 5.
    const SQInteger top = sq_gettop(v);
    const size_t count = top > idx ? static_cast<size_t>(top - idx) : 0;
    // Up to 16 arguments live on the C stack; only longer calls allocate the vector.
    constexpr size_t kInline = 16;
    FormatArg inlineArgs[kInline];
    std::vector<FormatArg> manyArgs;
    FormatArg* args = inlineArgs;
    if (count > kInline) {
        manyArgs.resize(count);
        args = manyArgs.data();
    }
    for (size_t i = 0; i < count; ++i) {
        const SQInteger at = idx + 1 + static_cast<SQInteger>(i);
        FormatArg& arg = args[i];
        // Each record is reset first, so a value of any other type reaches FormatString as a
        // default FormatArg.
        arg = FormatArg{};
        switch (sq_gettype(v, at)) {
        case OT_INTEGER:
            arg.kind = FormatArg::Kind::kInteger;
            sq_getinteger(v, at, &arg.integer);
            break;
        case OT_FLOAT:
            arg.kind = FormatArg::Kind::kFloat;
            sq_getfloat(v, at, &arg.real);
            break;
        case OT_STRING:
            arg.kind = FormatArg::Kind::kString;
            arg.string = StringArgument(v, at);
            break;
        default:
            break;
        }
    }
    // Cleared because the caller may pass a buffer that still holds an earlier result.
    out.clear();
    return FormatString(StringArgument(v, idx), std::span<const FormatArg>(args, count), out);
}

SQInteger Format(HSQUIRRELVM v) {
    // Reused between calls so that formatting allocates only when a result outgrows it.
    thread_local std::u16string out;
    // The format string is at 2, after the receiver at 1.
    if (const char16_t* error = FormatStack(v, 2, out)) return sq_throwerror(v, error);
    // The length is passed explicitly, so zero characters inside the result survive.
    sq_pushstring(v, out.data(), static_cast<SQInteger>(out.size()));
    return 1;
}

// White space as the wide C classification knows it, Unicode spaces included.
bool IsWideSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

template <bool kLeft, bool kRight>
SQInteger Strip(HSQUIRRELVM v) {
    // With "  ab ", strip gives "ab", lstrip gives "ab " (begin 2, end 5) and rstrip gives "  ab".
    // A non-string gives an empty result.
    std::u16string_view s = StringArgument(v, 2);
    size_t begin = 0;
    size_t end = s.size();
    if (kLeft) while (begin < end && IsWideSpace(s[begin])) ++begin;
    // end never passes begin, so an all-space string yields an empty string.
    if (kRight) while (end > begin && IsWideSpace(s[end - 1])) --end;
    sq_pushstring(v, s.data() + begin, static_cast<SQInteger>(end - begin));
    return 1;
}

// The non-empty pieces between any of the separator characters.
SQInteger Split(HSQUIRRELVM v) {
    const std::u16string_view s = StringArgument(v, 2);
    const std::u16string_view seps = StringArgument(v, 3);
    if (seps.empty()) return sq_throwerror(v, u"empty separators string");
    sq_newarray(v, 0);
    size_t start = 0;
    // The loop runs one step past the last character so the final piece is pushed as if a
    // separator followed it. For "a,,b" split on ",", "a" is pushed at i = 1, nothing at i = 2
    // because i equals start, and "b" at i = 4.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && seps.find(s[i]) == std::u16string_view::npos) continue;
        if (i > start) {
            sq_pushstring(v, s.data() + start, static_cast<SQInteger>(i - start));
            sq_arrayappend(v, -2);
        }
        start = i + 1;
    }
    return 1;
}

// Only the address of this object matters: it is the type tag that marks regexp instances.
const SQChar kRegexTagObject = 0;
SQUserPointer RegexTag() { return const_cast<SQChar*>(&kRegexTagObject); }

// A null instance pointer means no constructor stored a Regex. The error is thrown and null
// returned, so callers give back SQ_ERROR.
Regex* GetRegex(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, RegexTag()))) return nullptr;
    if (!p) sq_throwerror(v, u"invalid regexp object");
    return static_cast<Regex*>(p);
}

SQInteger ReleaseRegex(SQUserPointer p, SQInteger) {
    delete static_cast<Regex*>(p);
    return 1;
}

SQInteger RegexConstructor(HSQUIRRELVM v) {
    const char16_t* error = nullptr;
    // Compiling comes first, so a bad pattern throws while the instance keeps the expression it
    // already had.
    std::unique_ptr<Regex> regex = Regex::Compile(StringArgument(v, 2), &error);
    if (!regex) return sq_throwerror(v, error);
    SQUserPointer old = nullptr;
    // On a fresh instance this reads null, and deleting null does nothing.
    sq_getinstanceup(v, 1, &old, nullptr);
    delete static_cast<Regex*>(old);  // the constructor called again on a live instance
    sq_setinstanceup(v, 1, regex.release());
    sq_setreleasehook(v, 1, ReleaseRegex);
    return 0;
}

// Pushes a table {begin, end} of offsets into the searched text; end - begin is the length.
void PushSpan(HSQUIRRELVM v, Regex::Span span) {
    // A group that took no part reports 0, 0.
    if (span.begin < 0) span = {0, 0};
    sq_newtable(v);
    sq_pushstring(v, u"begin", -1);
    sq_pushinteger(v, span.begin);
    sq_createslot(v, -3);
    sq_pushstring(v, u"end", -1);
    sq_pushinteger(v, span.end);
    sq_createslot(v, -3);
}

constexpr SQChar kTooComplex[] = u"the expression is too complex for this text";

// Exhaustion is checked before the result, so a run that gave up is an error rather than a false.
SQInteger RegexMatch(HSQUIRRELVM v) {
    Regex* self = GetRegex(v);
    if (!self) return SQ_ERROR;
    const bool matched = self->Match(StringArgument(v, 2));
    if (self->Exhausted()) return sq_throwerror(v, kTooComplex);
    sq_pushbool(v, matched ? SQTrue : SQFalse);
    return 1;
}

// Searches from the optional start index: 1 found, 0 not found, SQ_ERROR given up.
SQInteger SearchArguments(HSQUIRRELVM v, Regex* self) {
    // Without a third argument, the search starts at 0. Returning 0 makes the native push nothing,
    // so the script sees null. SQ_ERROR is negative, which is why callers pass on any result of 0
    // or less.
    SQInteger start = 0;
    if (sq_gettop(v) > 2) sq_getinteger(v, 3, &start);
    if (self->Search(StringArgument(v, 2), start)) return 1;
    return self->Exhausted() ? sq_throwerror(v, kTooComplex) : 0;
}

SQInteger RegexSearch(HSQUIRRELVM v) {
    Regex* self = GetRegex(v);
    if (!self) return SQ_ERROR;
    if (const SQInteger found = SearchArguments(v, self); found <= 0) return found;
    // Subexpression 0 is the whole match.
    PushSpan(v, self->Subexp(0));
    return 1;
}

SQInteger RegexCapture(HSQUIRRELVM v) {
    Regex* self = GetRegex(v);
    if (!self) return SQ_ERROR;
    if (const SQInteger found = SearchArguments(v, self); found <= 0) return found;
    // Builds one table per subexpression, with the whole match first.
    sq_newarray(v, 0);
    for (SQInteger i = 0; i < self->SubexpCount(); ++i) {
        PushSpan(v, self->Subexp(i));
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger RegexSubexpCount(HSQUIRRELVM v) {
    Regex* self = GetRegex(v);
    if (!self) return SQ_ERROR;
    sq_pushinteger(v, self->SubexpCount());
    return 1;
}

SQInteger RegexTypeOf(HSQUIRRELVM v) {
    sq_pushstring(v, u"regexp", -1);
    return 1;
}

// Negative parameter counts are minimums, so search and capture accept an optional start number.
// In the type masks, x means instance, s string, n number and . anything.
const SQRegFunction kRegexMethods[] = {
    {u"constructor", RegexConstructor, 2, u"xs"},
    {u"search", RegexSearch, -2, u"xsn"},
    {u"match", RegexMatch, 2, u"xs"},
    {u"capture", RegexCapture, -2, u"xsn"},
    {u"subexpcount", RegexSubexpCount, 1, u"x"},
    {u"_typeof", RegexTypeOf, 1, u"x"},
    {nullptr, nullptr, 0, nullptr},
};

const SQRegFunction kStringFunctions[] = {
    {u"format", Format, -2, u".s"},
    {u"strip", Strip<true, true>, 2, u".s"},
    {u"lstrip", Strip<true, false>, 2, u".s"},
    {u"rstrip", Strip<false, true>, 2, u".s"},
    {u"split", Split, 3, u".ss"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

}  // namespace sqstd

using namespace sqstd;

SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error) {
    // A null pattern compiles as the empty one; on failure, null is returned.
    std::unique_ptr<Regex> regex = Regex::Compile(pattern ? pattern : u"", error);
    if (!regex) return nullptr;
    SQRex* rex = new SQRex;
    rex->regex = std::move(regex);
    return rex;
}

void sqstd_rex_free(SQRex* exp) { delete exp; }

SQBool sqstd_rex_match(SQRex* exp, const SQChar* text) {
    // Recorded so that sqstd_rex_getsubexp can turn offsets into pointers into this text.
    exp->base = text;
    return exp->regex->Match(text) ? SQTrue : SQFalse;
}

SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end, const SQChar** out_begin,
                             const SQChar** out_end) {
    exp->base = text_begin;
    // The range is searched from its start. The results are the offsets of subexpression 0 added
    // to text_begin, and either output pointer may be null.
    if (!exp->regex->Search(std::u16string_view(text_begin, static_cast<size_t>(text_end - text_begin)), 0)) {
        return SQFalse;
    }
    const Regex::Span whole = exp->regex->Subexp(0);
    if (out_begin) *out_begin = text_begin + whole.begin;
    if (out_end) *out_end = text_begin + whole.end;
    return SQTrue;
}

SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin, const SQChar** out_end) {
    // text must be zero-terminated; its length is found by scanning for the terminator.
    return sqstd_rex_searchrange(exp, text, text + std::char_traits<SQChar>::length(text), out_begin, out_end);
}

SQInteger sqstd_rex_getsubexpcount(SQRex* exp) { return exp->regex->SubexpCount(); }

SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp) {
    // An out-of-range n returns false and leaves subexp untouched. A group that took no part gives
    // a null begin and length 0.
    if (n < 0 || n >= exp->regex->SubexpCount()) return SQFalse;
    const Regex::Span span = exp->regex->Subexp(n);
    subexp->begin = span.begin < 0 ? nullptr : exp->base + span.begin;
    subexp->len = span.begin < 0 ? 0 : span.end - span.begin;
    return SQTrue;
}

SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output) {
    std::u16string out;
    if (const char16_t* error = FormatStack(v, nformatstringidx, out)) return sq_throwerror(v, error);
    // The result is copied into the VM scratchpad with a terminating zero; outlen counts the
    // characters without it.
    SQChar* pad = sq_getscratchpad(v, static_cast<SQInteger>(out.size() + 1));
    std::memcpy(pad, out.data(), out.size() * sizeof(SQChar));
    pad[out.size()] = 0;
    *outlen = static_cast<SQInteger>(out.size());
    *output = pad;
    return SQ_OK;
}

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
    // The target table must be on top at entry. Its index is kept because pushing the key and
    // class moves the top.
    const SQInteger table = sq_gettop(v);
    sq_pushstring(v, u"regexp", -1);
    sq_newclass(v, SQFalse);
    sq_settypetag(v, -1, RegexTag());
    RegisterFunctions(v, kRegexMethods);
    // sq_createslot pops the key and the class, leaving the table on top again for the plain
    // functions.
    sq_createslot(v, table);
    RegisterFunctions(v, kStringFunctions);
    return SQ_OK;
}
