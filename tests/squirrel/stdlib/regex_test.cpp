/*
 * Tests Regex, a matcher over UTF-16 text that is compiled once and then used through Match, which
 * must consume the whole text, and Search, which finds the leftmost match from a start index.
 * Subexp reads the capture positions left by the last successful call, and SubexpCount includes
 * group 0. MustCompile records a test failure rather than crashing when a pattern is refused, and
 * each caller still checks the pointer. The last tests bound the work done: long texts must not
 * need deep recursion, and a step budget caps pathological searches, with Exhausted telling
 * whether it ran out.
 */
#include "squirrel/stdlib/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace sqstd {
namespace {

std::unique_ptr<Regex> MustCompile(std::u16string_view pattern) {
    const char16_t* error = nullptr;
    auto re = Regex::Compile(pattern, &error);
    EXPECT_NE(re, nullptr) << "pattern failed to compile";
    return re;
}

struct MatchCase {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
};

TEST(Regex, MatchRequiresTheWholeText) {
    // Each case is a full-text Match, so 'abc' fails on 'abcd' and on 'xabc' even though a Search
    // would find it in both.
    const MatchCase cases[] = {
        {u"abc", u"abc", true}, {u"abc", u"abcd", false}, {u"abc", u"xabc", false},
        {u"a.c", u"axc", true}, {u"a.c", u"ac", false}, {u"ab*c", u"ac", true},
        {u"ab+c", u"ac", false}, {u"ab?c", u"abbc", false}, {u"cat|dog", u"dog", true},
        {u"[^0-9]+", u"ab3", false}, {u"x{2,3}", u"xxxx", false}, {u"x{2,}", u"xxxxxx", true},
        {u"(ab)+", u"ababa", false}, {u"^abc$", u"abc", true}, {u"^$", u"x", false},
        {u"a(b|c)d", u"acd", true}, {u"a(b|c)d", u"aed", false},
        // backtracking into quantifiers and alternatives
        {u"a*a", u"aaa", true}, {u"a*a", u"a", true}, {u"(a|b)*b", u"abab", true},
        {u"(a|ab)c", u"abc", true}, {u".*x", u"abxcx", true}, {u"(a|ab)(c|bcd)(d*)", u"abcd", true},
        // a quantifier right after another is an ordinary character
        {u"a*?", u"aa?", true}, {u"a*?", u"aa", false}, {u"a+?", u"a?", true},
        // class escapes and escaped characters
        {u"\\w+", u"abc_123", true}, {u"\\w+", u"abc-123", false}, {u"\\x+", u"DeadBeef09", true},
        {u"\\l+", u"Lower", false}, {u"\\u+", u"UPPER", true}, {u"\\p+", u".,;!?", true},
        {u"\\P+", u"abc 1", true}, {u"\\c", u"\t", true}, {u"[\\w.]+", u"file.name_1", true},
        {u"[-a]+", u"a-a-", true}, {u"a\\tb", u"a\tb", true}, {u"\\\\", u"\\", true},
        {u"\\{1\\}", u"{1}", true},
        // units beyond ASCII belong to no class
        {u"\\W\\S", u"\u00e9\u3042", true}, {u"[^a-z]", u"\u0101", true},
        // empty iterations of a group end its loop instead of spinning
        {u"(a*)*b", u"aab", true}, {u"(a*){2,}b", u"b", true}, {u"(|a)+", u"aa", true},
        {u"", u"", true},
        // runs met again from an earlier start keep their own minimum
        {u".*a{2,}c", u"aaac", true}, {u".*a{2,}c", u"xac", false}, {u".*a{2,}c", u"aaxac", false},
    };
    for (const MatchCase& c : cases) {
        auto re = MustCompile(c.pattern);
        ASSERT_TRUE(re);
        EXPECT_EQ(re->Match(c.text), c.matches)
            << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
    }
}

// begin and end are unit indexes with end one past the last matched unit; for example, 'b+' in
// 'aabbbcc' gives 2 and 5.
struct SearchCase {
    const char16_t* pattern;
    const char16_t* text;
    int32_t begin;  // -1: no match
    int32_t end;
};

TEST(Regex, SearchFindsTheLeftmostMatch) {
    const SearchCase cases[] = {
        {u"b+", u"aabbbcc", 2, 5}, {u"[0-9]+", u"abc 123 def 45", 4, 7}, {u"xyz", u"abc", -1, -1},
        {u"^a", u"ba", -1, -1}, {u"a$", u"aba", 2, 3}, {u".", u"", -1, -1}, {u"a*", u"bbb", 0, 0},
        {u"a.*b", u"xaxbxb", 1, 6}, {u"a.*?b", u"a?b", 0, 3},
        // word boundaries are defined by white space, looking at the unit and the next one
        {u"a{3}c", u"aa aaac", 3, 7}, {u"[a ]{4}c", u"a aaac", 1, 6}, {u"a+b", u"aaaa aab", 5, 8},
        {u"\\bfoo", u"a foo b", -1, -1}, {u"foo\\b", u"a foo b", 2, 5}, {u"\\bo", u"foo bar", 2, 3},
        {u"o\\b", u"foo bar", 1, 2}, {u"\\Bo", u"foo bar", 1, 2}, {u"\\b\\w", u"  hi", -1, -1},
    };
    for (const SearchCase& c : cases) {
        auto re = MustCompile(c.pattern);
        ASSERT_TRUE(re);
        // The leftmost match wins even when it is empty, as 'a*' on 'bbb' matching at 0 shows. '^'
        // and '$' anchor to the whole text, not to the start index, so '^a' finds nothing in 'ba'.
        const bool found = re->Search(c.text, 0);
        EXPECT_EQ(found, c.begin >= 0);
        if (found) {
            EXPECT_EQ(re->Subexp(0).begin, c.begin);
            EXPECT_EQ(re->Subexp(0).end, c.end);
        }
    }
}

TEST(Regex, SearchStartsAtTheGivenIndexAndReportsAbsolutePositions) {
    auto re = MustCompile(u"(b+)");
    // Starting at 3 skips the 'bb' at 1..3, and the group reports 4..7 as indexes into the whole
    // text. A start past the end or below zero finds nothing.
    ASSERT_TRUE(re->Search(u"abbcbbb", 3));
    EXPECT_EQ(re->Subexp(1).begin, 4);
    EXPECT_EQ(re->Subexp(1).end, 7);
    EXPECT_FALSE(re->Search(u"abc", 4));
    EXPECT_FALSE(re->Search(u"abc", -1));
}

TEST(Regex, CapturesReportEachGroupAndMarkUnusedOnes) {
    auto re = MustCompile(u"(a)(b)?(c)");
    ASSERT_TRUE(re->Search(u"ac", 0));
    // Three groups plus group 0 give a count of 4, and the optional group that did not take part
    // reports begin -1.
    EXPECT_EQ(re->SubexpCount(), 4);
    EXPECT_EQ(re->Subexp(1).begin, 0);
    EXPECT_EQ(re->Subexp(2).begin, -1);
    EXPECT_EQ(re->Subexp(3).begin, 1);

    auto alt = MustCompile(u"(a|ab)(c)");
    ASSERT_TRUE(alt->Search(u"xabc", 0));
    EXPECT_EQ(alt->Subexp(0).begin, 1);
    // At 1, the alternative 'a' leaves 'b' where 'c' is needed, so the matcher backtracks to 'ab';
    // group 1 then ends at 3 and group 2 starts there.
    EXPECT_EQ(alt->Subexp(1).end, 3);
    EXPECT_EQ(alt->Subexp(2).begin, 3);

    // a failed alternative leaves no trace in the groups
    auto undo = MustCompile(u"(x)y|(x)z");
    ASSERT_TRUE(undo->Match(u"xz"));
    EXPECT_EQ(undo->Subexp(1).begin, -1);
    EXPECT_EQ(undo->Subexp(2).begin, 0);
}

TEST(Regex, SubexpCountCountsCapturingGroupsOnly) {
    EXPECT_EQ(MustCompile(u"abc")->SubexpCount(), 1);
    EXPECT_EQ(MustCompile(u"((a)|(b))")->SubexpCount(), 4);
    EXPECT_EQ(MustCompile(u"(?:a)(b)")->SubexpCount(), 2);
}

TEST(Regex, MalformedPatternsAreRefusedWithTheLibraryMessage) {
    const struct {
        const char16_t* pattern;
        std::u16string_view message;
    } cases[] = {
        {u"[a-]", u"letter expected"}, {u"a\\", u"letter expected"}, {u"[]", u"empty class"},
        {u"[z-a]", u"invalid range"}, {u"(ab", u"expected paren"}, {u"[ab", u"expected paren"},
        {u"x{a}", u"number expected"}, {u"x{2", u", or } expected"}, {u"x{2,3", u", or } expected"},
        {u"x{70000}", u"number expected"}, {u"ab)", u"unexpected character"},
    };
    for (const auto& c : cases) {
        const char16_t* error = nullptr;
        EXPECT_EQ(Regex::Compile(c.pattern, &error), nullptr);
        // A refused pattern yields null and sets the out-pointer to a fixed message. A repeat
        // count that does not fit, such as 70000, is reported as a missing number.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::u16string_view(error), c.message);
    }
}

TEST(Regex, LongTextsNeedNoDeepRecursion) {
    std::u16string text(1 << 20, u'a');
    text.back() = u'b';
    EXPECT_TRUE(MustCompile(u".*b")->Match(text));
    EXPECT_TRUE(MustCompile(u"(a|c)*b")->Match(text));
    auto re = MustCompile(u"a{3}b");
    ASSERT_TRUE(re->Search(text, 0));
    // The only place 'a{3}b' matches is the last four units, so it begins at 2^20 - 4.
    EXPECT_EQ(re->Subexp(0).begin, (1 << 20) - 4);
}

TEST(Regex, PatternsThatWouldBacktrackExponentiallyFinish) {
    std::u16string optional;
    for (int i = 0; i < 40; ++i) optional += u"a?";
    const std::u16string pattern = optional + std::u16string(40, u'a');
    // Forty optional 'a?' ahead of forty required 'a' leave 2^40 ways to split the text, so the
    // match must finish without trying them one by one.
    EXPECT_TRUE(MustCompile(pattern)->Match(std::u16string(40, u'a')));
    EXPECT_FALSE(MustCompile(u".*.*.*.*x")->Search(std::u16string(1 << 20, u'a'), 0));

    // Counted groups are part of the state; past the step budget the search gives up.
    auto nested = MustCompile(u"(a|a)*b");
    nested->SetStepBudget(1'000'000);
    EXPECT_FALSE(nested->Search(std::u16string(60, u'a'), 0));
    EXPECT_TRUE(nested->Exhausted());
    // A later call resets Exhausted, so the flag describes only the most recent search or match.
    EXPECT_TRUE(nested->Match(u"aab"));
    EXPECT_FALSE(nested->Exhausted());
}

}  // namespace
}  // namespace sqstd
