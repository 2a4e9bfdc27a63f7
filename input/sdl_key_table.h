#pragma once

#include <SDL_scancode.h>

#include <array>
#include <cstdint>

namespace vell {

struct SdlKeyMapping {
    SDL_Scancode scancode;
    uint8_t index;
};

// SDL scancodes (physical positions) onto the 101 key indices, in index
// order. The punctuation follows the Japanese layout by position: the key
// right of L is semicolon, the next colon; right of P the at-sign, then the
// left bracket; right of 0 minus, caret, yen; left of Enter the right
// bracket; right of slash the backslash (ro). A few indices have a second
// scancode for the same position on keyboards that report it differently.
inline constexpr std::array kSdlKeyTable = {
    SdlKeyMapping{SDL_SCANCODE_BACKSPACE, 0},
    SdlKeyMapping{SDL_SCANCODE_TAB, 1},
    SdlKeyMapping{SDL_SCANCODE_RETURN, 2},
    // The original platform reports the keypad's Enter as Enter too.
    SdlKeyMapping{SDL_SCANCODE_KP_ENTER, 2},
    SdlKeyMapping{SDL_SCANCODE_PAUSE, 3},
    SdlKeyMapping{SDL_SCANCODE_CAPSLOCK, 4},
    SdlKeyMapping{SDL_SCANCODE_ESCAPE, 5},
    SdlKeyMapping{SDL_SCANCODE_SPACE, 6},
    SdlKeyMapping{SDL_SCANCODE_LSHIFT, 7},
    SdlKeyMapping{SDL_SCANCODE_RSHIFT, 8},
    SdlKeyMapping{SDL_SCANCODE_LCTRL, 9},
    SdlKeyMapping{SDL_SCANCODE_RCTRL, 10},
    SdlKeyMapping{SDL_SCANCODE_LALT, 11},
    SdlKeyMapping{SDL_SCANCODE_RALT, 12},
    SdlKeyMapping{SDL_SCANCODE_LGUI, 13},
    SdlKeyMapping{SDL_SCANCODE_RGUI, 14},
    SdlKeyMapping{SDL_SCANCODE_PAGEUP, 15},
    SdlKeyMapping{SDL_SCANCODE_PAGEDOWN, 16},
    SdlKeyMapping{SDL_SCANCODE_END, 17},
    SdlKeyMapping{SDL_SCANCODE_HOME, 18},
    SdlKeyMapping{SDL_SCANCODE_INSERT, 19},
    SdlKeyMapping{SDL_SCANCODE_DELETE, 20},
    SdlKeyMapping{SDL_SCANCODE_LEFT, 21},
    SdlKeyMapping{SDL_SCANCODE_UP, 22},
    SdlKeyMapping{SDL_SCANCODE_RIGHT, 23},
    SdlKeyMapping{SDL_SCANCODE_DOWN, 24},
    SdlKeyMapping{SDL_SCANCODE_F1, 25},
    SdlKeyMapping{SDL_SCANCODE_F2, 26},
    SdlKeyMapping{SDL_SCANCODE_F3, 27},
    SdlKeyMapping{SDL_SCANCODE_F4, 28},
    SdlKeyMapping{SDL_SCANCODE_F5, 29},
    SdlKeyMapping{SDL_SCANCODE_F6, 30},
    SdlKeyMapping{SDL_SCANCODE_F7, 31},
    SdlKeyMapping{SDL_SCANCODE_F8, 32},
    SdlKeyMapping{SDL_SCANCODE_F9, 33},
    SdlKeyMapping{SDL_SCANCODE_F10, 34},
    SdlKeyMapping{SDL_SCANCODE_F11, 35},
    SdlKeyMapping{SDL_SCANCODE_F12, 36},
    SdlKeyMapping{SDL_SCANCODE_0, 37},
    SdlKeyMapping{SDL_SCANCODE_1, 38},
    SdlKeyMapping{SDL_SCANCODE_2, 39},
    SdlKeyMapping{SDL_SCANCODE_3, 40},
    SdlKeyMapping{SDL_SCANCODE_4, 41},
    SdlKeyMapping{SDL_SCANCODE_5, 42},
    SdlKeyMapping{SDL_SCANCODE_6, 43},
    SdlKeyMapping{SDL_SCANCODE_7, 44},
    SdlKeyMapping{SDL_SCANCODE_8, 45},
    SdlKeyMapping{SDL_SCANCODE_9, 46},
    SdlKeyMapping{SDL_SCANCODE_A, 47},
    SdlKeyMapping{SDL_SCANCODE_B, 48},
    SdlKeyMapping{SDL_SCANCODE_C, 49},
    SdlKeyMapping{SDL_SCANCODE_D, 50},
    SdlKeyMapping{SDL_SCANCODE_E, 51},
    SdlKeyMapping{SDL_SCANCODE_F, 52},
    SdlKeyMapping{SDL_SCANCODE_G, 53},
    SdlKeyMapping{SDL_SCANCODE_H, 54},
    SdlKeyMapping{SDL_SCANCODE_I, 55},
    SdlKeyMapping{SDL_SCANCODE_J, 56},
    SdlKeyMapping{SDL_SCANCODE_K, 57},
    SdlKeyMapping{SDL_SCANCODE_L, 58},
    SdlKeyMapping{SDL_SCANCODE_M, 59},
    SdlKeyMapping{SDL_SCANCODE_N, 60},
    SdlKeyMapping{SDL_SCANCODE_O, 61},
    SdlKeyMapping{SDL_SCANCODE_P, 62},
    SdlKeyMapping{SDL_SCANCODE_Q, 63},
    SdlKeyMapping{SDL_SCANCODE_R, 64},
    SdlKeyMapping{SDL_SCANCODE_S, 65},
    SdlKeyMapping{SDL_SCANCODE_T, 66},
    SdlKeyMapping{SDL_SCANCODE_U, 67},
    SdlKeyMapping{SDL_SCANCODE_V, 68},
    SdlKeyMapping{SDL_SCANCODE_W, 69},
    SdlKeyMapping{SDL_SCANCODE_X, 70},
    SdlKeyMapping{SDL_SCANCODE_Y, 71},
    SdlKeyMapping{SDL_SCANCODE_Z, 72},
    SdlKeyMapping{SDL_SCANCODE_APOSTROPHE, 73},    // colon
    SdlKeyMapping{SDL_SCANCODE_SEMICOLON, 74},     // semicolon
    SdlKeyMapping{SDL_SCANCODE_COMMA, 75},
    SdlKeyMapping{SDL_SCANCODE_MINUS, 76},
    SdlKeyMapping{SDL_SCANCODE_PERIOD, 77},
    SdlKeyMapping{SDL_SCANCODE_SLASH, 78},
    SdlKeyMapping{SDL_SCANCODE_LEFTBRACKET, 79},   // at-sign
    SdlKeyMapping{SDL_SCANCODE_RIGHTBRACKET, 80},  // left bracket
    SdlKeyMapping{SDL_SCANCODE_INTERNATIONAL3, 81},  // yen
    SdlKeyMapping{SDL_SCANCODE_BACKSLASH, 82},     // right bracket
    SdlKeyMapping{SDL_SCANCODE_NONUSHASH, 82},
    SdlKeyMapping{SDL_SCANCODE_EQUALS, 83},        // caret
    SdlKeyMapping{SDL_SCANCODE_INTERNATIONAL1, 84},  // backslash (ro)
    SdlKeyMapping{SDL_SCANCODE_NONUSBACKSLASH, 84},
    SdlKeyMapping{SDL_SCANCODE_KP_0, 85},
    SdlKeyMapping{SDL_SCANCODE_KP_1, 86},
    SdlKeyMapping{SDL_SCANCODE_KP_2, 87},
    SdlKeyMapping{SDL_SCANCODE_KP_3, 88},
    SdlKeyMapping{SDL_SCANCODE_KP_4, 89},
    SdlKeyMapping{SDL_SCANCODE_KP_5, 90},
    SdlKeyMapping{SDL_SCANCODE_KP_6, 91},
    SdlKeyMapping{SDL_SCANCODE_KP_7, 92},
    SdlKeyMapping{SDL_SCANCODE_KP_8, 93},
    SdlKeyMapping{SDL_SCANCODE_KP_9, 94},
    SdlKeyMapping{SDL_SCANCODE_KP_PLUS, 95},
    SdlKeyMapping{SDL_SCANCODE_KP_MINUS, 96},
    SdlKeyMapping{SDL_SCANCODE_KP_MULTIPLY, 97},
    SdlKeyMapping{SDL_SCANCODE_KP_DIVIDE, 98},
    SdlKeyMapping{SDL_SCANCODE_KP_PERIOD, 99},
    SdlKeyMapping{SDL_SCANCODE_KP_ENTER, 100},
};

}  // namespace vell
