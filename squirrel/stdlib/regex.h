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

    // True when the last Match or Search gave up because the pattern would
    // take too long on that text (its result is then false).
    bool Exhausted() const { return exhausted_; }
    // Steps one Match or Search may take for patterns with counted groups.
    void SetStepBudget(int64_t steps) { stepBudget_ = steps; }

    struct Program;

private:
    explicit Regex(std::unique_ptr<Program> program);
    void Prepare(size_t length);
    bool Visit(int32_t pc, int32_t pos);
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
    // States (instruction, position) already explored; a state that failed
    // once fails again, which keeps matching polynomial.
    std::vector<uint64_t> visited_;
    std::vector<size_t> dirty_;  // words of visited_ set since the last clearing
    size_t visitedWidth_ = 0;
    bool memo_ = false;
    // The last run of each greedy single-unit repeat, to skip runs inside it.
    std::vector<int32_t> runBegin_;
    std::vector<int32_t> runEnd_;
    int64_t stepBudget_;
    int64_t budget_ = 0;
    bool exhausted_ = false;
};

}  // namespace sqstd
