/*
 * Runs the effect text parser over one well-formed file and a table of broken ones. The good file
 * mixes CRLF and LF endings, indentation, a comment inside a pass and whitespace around end,
 * showing which the parser skips and which it keeps inside program source. Each broken case must
 * make ParseEffect return false with one exact message, naming the line counted from 1, or end of
 * file when the fault only shows once input runs out.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/effects/effect_format.h"

namespace vell {
namespace {

constexpr const char* kTwoPasses =
    "\xEF\xBB\xBF# two passes\r\n"
    "vertex v\r\n"
    "  #version 330 core\r\n"
    "void main() {}\r\n"
    "  end  \r\n"
    "fragment f\n"
    "void main() {}\n"
    "end\n"
    "\n"
    "technique first\n"
    "  pass glow\n"
    "    program v f\n"
    "    blend add\n"
    "    cull counterclockwise\n"
    "    depth-test off\n"
    "    depth-write on\n"
    "    filter point\n"
    "  pass\n"
    "    // states left out stay as the device has them\n"
    "    program v f\n"
    "technique second\n"
    "  pass\n"
    "    program v f\n";

TEST(EffectFormat, ParsesProgramsTechniquesPassesAndStates) {
    EffectDesc effect;
    std::string message;
    ASSERT_TRUE(ParseEffect(kTwoPasses, &effect, &message)) << message;
    ASSERT_EQ(effect.programs.size(), 2u);
    EXPECT_EQ(effect.programs[0].name, "v");
    EXPECT_EQ(effect.programs[0].stage, EffectProgramDesc::VERTEX);
    EXPECT_EQ(effect.programs[0].firstLine, 3u);
    EXPECT_EQ(effect.programs[0].source, "  #version 330 core\r\nvoid main() {}\r\n");
    EXPECT_EQ(effect.programs[1].stage, EffectProgramDesc::FRAGMENT);
    ASSERT_EQ(effect.techniques.size(), 2u);
    EXPECT_EQ(effect.techniques[1].name, "second");
    const auto& passes = effect.techniques[0].passes;
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].name, "glow");
    // A pass refers to its programs by index into programs, in the order they were defined.
    EXPECT_EQ(passes[0].vertexProgram, 0u);
    EXPECT_EQ(passes[0].fragmentProgram, 1u);
    // States are stored as their position in the keyword list: add is 2 in
    // none|alpha|add|subtract, counterclockwise is 2 in none|clockwise|counterclockwise, and off
    // and on are 0 and 1.
    EXPECT_EQ(passes[0].blend, 2);
    EXPECT_EQ(passes[0].cull, 2);
    EXPECT_EQ(passes[0].depthTest, 0);
    EXPECT_EQ(passes[0].depthWrite, 1);
    EXPECT_EQ(passes[0].filter, 0);
    // The second pass gave only a program line, so every state it omits stays UNSET.
    EXPECT_EQ(passes[1].blend, EffectPassDesc::UNSET);
    EXPECT_EQ(passes[1].depthWrite, EffectPassDesc::UNSET);
}

TEST(EffectFormat, RejectsBrokenFilesNamingTheLine) {
    const std::string programs = "vertex v\nend\nfragment f\nend\n";  // lines 1-4
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "end of file: the effect has no technique"},
        {programs, "end of file: the effect has no technique"},
        {programs + "technique t\n", "end of file: technique t has no pass"},
        {programs + "technique t\npass\n", "end of file: a pass of technique t has no program line"},
        {programs + "pass\n", "line 5: pass outside a technique"},
        {programs + "technique t\nprogram v f\n", "line 6: program outside a pass"},
        {programs + "technique t\npass\nprogram f v\n", "line 7: no vertex program f"},
        {programs + "technique t\npass\nprogram v missing\n", "line 7: no fragment program missing"},
        {programs + "technique t\npass\nprogram v\n", "line 7: program takes a vertex and a fragment program name"},
        {programs + "technique t\npass\nprogram v f\nblend multiply\n",
         "line 8: blend takes one of none|alpha|add|subtract"},
        {programs + "technique t\npass\nprogram v f\ndepth-test\n", "line 8: depth-test takes one of off|on"},
        {programs + "technique t\npass\ncull on\n", "line 7: cull takes one of none|clockwise|counterclockwise"},
        {programs + "technique t\ntechnique t\n", "line 6: technique t is defined twice"},
        {programs + "vertex v\nend\n", "line 5: program v is defined twice"},
        {"vertex\nend\n", "line 1: vertex takes one name"},
        {"fragment f\nvoid main() {}\n", "line 1: program f has no end line"},
        {"shader x\n", "line 1: unknown directive shader"},
        {"technique\n", "line 1: technique takes one name"},
    };
    for (const auto& c : cases) {
        EffectDesc effect;
        std::string message;
        // The failing text is printed with each mismatch so the case can be found.
        EXPECT_FALSE(ParseEffect(c.text, &effect, &message)) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

}  // namespace
}  // namespace vell
