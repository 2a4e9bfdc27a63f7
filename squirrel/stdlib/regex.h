#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sqstd {

// A regular expression in Squirrel 2.2's syntax over UTF-16 units, matched by
// a backtracking machine (so `a*a` and `(a|ab)c` find their matches).
class Regex {
public:
    struct Span {
        int32_t begin;  // -1 when the group took no part in the match
        int32_t end;
    };

    // Null on a malformed pattern, with *error set to the library's message.
    static std::unique_ptr<Regex> Compile(std::u16string_view pattern, const char16_t** error);

    ~Regex();

    // Capture groups plus one for the whole match.
    int32_t SubexpCount() const;

    // The whole of `text` must match.
    bool Match(std::u16string_view text);
    // Leftmost match starting at `start` or later; positions are absolute.
    bool Search(std::u16string_view text, int32_t start);

    // Group 0 is the whole match; valid after a successful Match or Search.
    Span Subexp(int32_t n) const;

    struct Program;

private:
    explicit Regex(std::unique_ptr<Program> program);
    bool Run(std::u16string_view text, int32_t pos, bool wholeText);

    std::unique_ptr<Program> program_;
    std::vector<int32_t> regs_;
    struct Backtrack {
        int32_t kind;
        int32_t pc;
        int32_t pos;
        int32_t low;
    };
    std::vector<Backtrack> stack_;
};

}  // namespace sqstd
