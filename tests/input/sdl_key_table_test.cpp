/*
 * Checks kSdlKeyTable, the list of scancode and key-index pairs behind the 101 keyboard entries. A
 * scancode may appear more than once to feed several indices, and several scancodes may share an
 * index. IndicesOf collects every index that a scancode feeds. The cases pin keys by their
 * position on the Japanese layout, where SDL's name for a key can differ from the printed one.
 */
#include "input/sdl_key_table.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <map>
#include <set>

namespace vell {
namespace {

// Scans the whole table, and an empty set means the scancode feeds no index.
std::set<int> IndicesOf(SDL_Scancode scancode) {
    std::set<int> indices;
    for (const SdlKeyMapping& key : kSdlKeyTable) {
        if (key.scancode == scancode) indices.insert(key.index);
    }
    return indices;
}

TEST(SdlKeyTable, EveryKeyIndexHasAScancode) {
    std::set<int> covered;
    for (const SdlKeyMapping& key : kSdlKeyTable) covered.insert(key.index);
    // 101 distinct indices with the largest at 100 means each index from 0 to 100 appears at least
    // once.
    EXPECT_EQ(covered.size(), 101u);
    EXPECT_EQ(*covered.rbegin(), 100);
}

TEST(SdlKeyTable, KeysMapByPositionOnTheJapaneseLayout) {
    // Keypad Enter feeds both Return's index 2 and index 100, and two different scancodes feed
    // each of indices 82 and 84.
    const std::map<SDL_Scancode, std::set<int>> cases = {
        {SDL_SCANCODE_BACKSPACE, {0}},
        {SDL_SCANCODE_RETURN, {2}},
        {SDL_SCANCODE_KP_ENTER, {2, 100}},
        {SDL_SCANCODE_RGUI, {14}},
        {SDL_SCANCODE_DOWN, {24}},
        {SDL_SCANCODE_F1, {25}},
        {SDL_SCANCODE_0, {37}},
        {SDL_SCANCODE_1, {38}},
        {SDL_SCANCODE_9, {46}},
        {SDL_SCANCODE_A, {47}},
        {SDL_SCANCODE_Z, {72}},
        {SDL_SCANCODE_APOSTROPHE, {73}},      // colon, right of semicolon
        {SDL_SCANCODE_SEMICOLON, {74}},
        {SDL_SCANCODE_COMMA, {75}},
        {SDL_SCANCODE_MINUS, {76}},
        {SDL_SCANCODE_PERIOD, {77}},
        {SDL_SCANCODE_SLASH, {78}},
        {SDL_SCANCODE_LEFTBRACKET, {79}},     // at-sign, right of P
        {SDL_SCANCODE_RIGHTBRACKET, {80}},    // left bracket
        {SDL_SCANCODE_INTERNATIONAL3, {81}},  // yen
        {SDL_SCANCODE_BACKSLASH, {82}},       // right bracket, left of Enter
        {SDL_SCANCODE_NONUSHASH, {82}},
        {SDL_SCANCODE_EQUALS, {83}},          // caret, right of minus
        {SDL_SCANCODE_INTERNATIONAL1, {84}},  // backslash (ro)
        {SDL_SCANCODE_NONUSBACKSLASH, {84}},
        {SDL_SCANCODE_KP_0, {85}},
        {SDL_SCANCODE_KP_1, {86}},
        {SDL_SCANCODE_KP_PLUS, {95}},
        {SDL_SCANCODE_KP_MULTIPLY, {97}},
        {SDL_SCANCODE_KP_PERIOD, {99}},
        {SDL_SCANCODE_GRAVE, {}},             // hankaku/zenkaku has no index
    };
    // Compares whole sets, so an extra index for a scancode fails the test just as a missing one
    // does.
    for (const auto& [scancode, indices] : cases) {
        EXPECT_EQ(IndicesOf(scancode), indices) << SDL_GetScancodeName(scancode);
    }
}

}  // namespace
}  // namespace vell
