/*
 * Checks MainScriptName. An empty line falls back to start.nut, and an unquoted line is taken
 * whole, spaces and quotes included. A leading quote takes the text up to the last quote, or to
 * the end when no quote closes it.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace brelt {
namespace {

TEST(MainScriptName, FollowsTheCommandLineRule) {
    struct Case {
        std::u16string_view line;
        std::u16string_view name;
    };
    const Case cases[] = {
        {u"", u"start.nut"},
        {u"game.nut", u"game.nut"},
        {u"two words.nut", u"two words.nut"},
        {u"\"my game.nut\"", u"my game.nut"},
        {u"\"my game.nut\" extra", u"my game.nut"},
        {u"\"a\"b\"", u"a\"b"},
        {u"\"unclosed name", u"unclosed name"},
        {u"\"", u""},
        {u"plain \"quoted\"", u"plain \"quoted\""},
    };
    for (const Case& c : cases) EXPECT_EQ(MainScriptName(c.line), c.name) << std::string(c.line.begin(), c.line.end());
}

}  // namespace
}  // namespace brelt
