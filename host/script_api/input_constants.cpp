/*
 * Builds the constant tables for the input classes. Each key name takes its position in a name
 * list as its value, while the mouse, pad and device constants are written out with explicit
 * values. The accessors hand out spans over these static tables, and FindConstant looks a name up
 * by linear search.
 */
#include "host/script_api/input_constants.h"

#include <algorithm>
#include <array>

namespace brelt {

namespace {

// In entry order: a name's position is its value.
constexpr const SQChar* kKeyNames[] = {
    u"KEY_BACKSPACE", u"KEY_TAB", u"KEY_ENTER", u"KEY_PAUSE", u"KEY_CAPSLOCK", u"KEY_ESCAPE", u"KEY_SPACE",
    u"KEY_LSHIFT", u"KEY_RSHIFT", u"KEY_LCONTROL", u"KEY_RCONTROL", u"KEY_LALT", u"KEY_RALT", u"KEY_LWIN",
    u"KEY_RWIN", u"KEY_PAGEUP", u"KEY_PAGEDOWN", u"KEY_END", u"KEY_HOME", u"KEY_INSERT", u"KEY_DELETE",
    u"KEY_LEFT", u"KEY_UP", u"KEY_RIGHT", u"KEY_DOWN", u"KEY_F1", u"KEY_F2", u"KEY_F3", u"KEY_F4", u"KEY_F5",
    u"KEY_F6", u"KEY_F7", u"KEY_F8", u"KEY_F9", u"KEY_F10", u"KEY_F11", u"KEY_F12", u"KEY_0", u"KEY_1",
    u"KEY_2", u"KEY_3", u"KEY_4", u"KEY_5", u"KEY_6", u"KEY_7", u"KEY_8", u"KEY_9", u"KEY_A", u"KEY_B",
    u"KEY_C", u"KEY_D", u"KEY_E", u"KEY_F", u"KEY_G", u"KEY_H", u"KEY_I", u"KEY_J", u"KEY_K", u"KEY_L",
    u"KEY_M", u"KEY_N", u"KEY_O", u"KEY_P", u"KEY_Q", u"KEY_R", u"KEY_S", u"KEY_T", u"KEY_U", u"KEY_V",
    u"KEY_W", u"KEY_X", u"KEY_Y", u"KEY_Z", u"KEY_COLON", u"KEY_SEMCOLON", u"KEY_COMMA", u"KEY_MINUS",
    u"KEY_DOT", u"KEY_SLASH", u"KEY_AT", u"KEY_LSB", u"KEY_YEN", u"KEY_RSB", u"KEY_CARET", u"KEY_BACKSLASH",
    u"KEY_NUMPAD0", u"KEY_NUMPAD1", u"KEY_NUMPAD2", u"KEY_NUMPAD3", u"KEY_NUMPAD4", u"KEY_NUMPAD5",
    u"KEY_NUMPAD6", u"KEY_NUMPAD7", u"KEY_NUMPAD8", u"KEY_NUMPAD9", u"KEY_NUMPADADD", u"KEY_NUMPADSUB",
    u"KEY_NUMPADMUL", u"KEY_NUMPADDIV", u"KEY_NUMPADDOT", u"KEY_NUMPADENTER",
};
// Adding or removing a name shifts every later key's value, and this check then fails until the
// count is changed too.
static_assert(std::size(kKeyNames) == 101);

// Filled at compile time, e.g. KEY_BACKSPACE 0, KEY_F1 25, KEY_A 47, KEY_NUMPADENTER 100.
constexpr auto kKeys = [] {
    std::array<ScriptConstant, std::size(kKeyNames)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = {kKeyNames[i], static_cast<SQInteger>(i)};
    return keys;
}();

// Same entries 0 to 2 that Mouse counts as buttons for IsAnykey.
constexpr ScriptConstant kMouse[] = {
    {u"MOUSE_LBUTTON", 0},
    {u"MOUSE_RBUTTON", 1},
    {u"MOUSE_MBUTTON", 2},
};

// The four directions take 0 to 3, so PAD_BUTTONn has value n + 3.
constexpr ScriptConstant kPad[] = {
    {u"PAD_LEFT", 0},      {u"PAD_UP", 1},        {u"PAD_RIGHT", 2},     {u"PAD_DOWN", 3},
    {u"PAD_BUTTON1", 4},   {u"PAD_BUTTON2", 5},   {u"PAD_BUTTON3", 6},   {u"PAD_BUTTON4", 7},
    {u"PAD_BUTTON5", 8},   {u"PAD_BUTTON6", 9},   {u"PAD_BUTTON7", 10},  {u"PAD_BUTTON8", 11},
    {u"PAD_BUTTON9", 12},  {u"PAD_BUTTON10", 13}, {u"PAD_BUTTON11", 14}, {u"PAD_BUTTON12", 15},
};

// Same values as the ids Controller registers its keyboard, mouse and pads under.
constexpr ScriptConstant kDevice[] = {
    {u"DEVICE_KEYBOARD", 0}, {u"DEVICE_MOUSE", 1}, {u"DEVICE_PAD1", 2},
    {u"DEVICE_PAD2", 3},     {u"DEVICE_PAD3", 4},  {u"DEVICE_PAD4", 5},
};

}  // namespace

// The spans view static tables, so they stay valid for the whole run.
std::span<const ScriptConstant> KeyConstants() { return kKeys; }
std::span<const ScriptConstant> MouseConstants() { return kMouse; }
std::span<const ScriptConstant> PadConstants() { return kPad; }
std::span<const ScriptConstant> DeviceConstants() { return kDevice; }

// Names are compared whole and exactly, and the first match wins; no table here holds -1, so it
// cannot be confused with a real value.
SQInteger FindConstant(std::span<const ScriptConstant> constants, std::u16string_view name) {
    const auto found = std::find_if(constants.begin(), constants.end(),
                                    [name](const ScriptConstant& constant) { return name == constant.name; });
    return found == constants.end() ? -1 : found->value;
}

}  // namespace brelt
