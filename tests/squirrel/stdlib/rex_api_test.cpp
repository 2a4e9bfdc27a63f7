/*
 * Checks the C-style rex API, which reports a match as a pair of pointers into the caller's text
 * and each capture as a begin pointer plus a length. The compiled object is released with
 * sqstd_rex_free.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "squirrel/sqstdstring.h"

namespace {

TEST(RexApi, SearchReportsPointersIntoTheText) {
    const SQChar* error = nullptr;
    SQRex* rex = sqstd_rex_compile(u"(\\d+)-(x)?", &error);
    ASSERT_NE(rex, nullptr);
    const SQChar text[] = u"ab 12-cd";
    const SQChar* begin = nullptr;
    const SQChar* end = nullptr;
    ASSERT_TRUE(sqstd_rex_search(rex, text, &begin, &end));
    EXPECT_EQ(begin, text + 3);
    EXPECT_EQ(end, text + 6);
    EXPECT_EQ(sqstd_rex_getsubexpcount(rex), 3);
    SQRexMatch group;
    ASSERT_TRUE(sqstd_rex_getsubexp(rex, 1, &group));
    EXPECT_EQ(std::u16string_view(group.begin, group.len), u"12");
    ASSERT_TRUE(sqstd_rex_getsubexp(rex, 2, &group));
    // A group that did not take part gives a null begin, and asking for an index equal to the
    // count is refused.
    EXPECT_EQ(group.begin, nullptr);
    EXPECT_FALSE(sqstd_rex_getsubexp(rex, 3, &group));
    // The range ends at text + 5, just before the '-' the pattern needs, so the search fails.
    EXPECT_FALSE(sqstd_rex_searchrange(rex, text, text + 5, &begin, &end));
    EXPECT_TRUE(sqstd_rex_match(rex, u"7-x"));
    sqstd_rex_free(rex);
}

TEST(RexApi, MalformedPatternGivesItsMessage) {
    const SQChar* error = nullptr;
    EXPECT_EQ(sqstd_rex_compile(u"[b-a]", &error), nullptr);
    EXPECT_EQ(std::u16string_view(error), u"invalid range");
}

}  // namespace
