#pragma once

#include <span>
#include <string_view>

#include "host/script/constants.h"

namespace brelt {

// The input classes' named numbers; the runner's input files use the same
// names.
// KEY_*: the keyboard's 101 entry indices, each name's value its position.
std::span<const ScriptConstant> KeyConstants();
// MOUSE_*: the mouse's button entries.
std::span<const ScriptConstant> MouseConstants();
// PAD_*: the joypad's directions and buttons.
std::span<const ScriptConstant> PadConstants();
// DEVICE_*: the ids under which a Controller registers its devices.
std::span<const ScriptConstant> DeviceConstants();

// The value of `name` in `constants`, or -1.
SQInteger FindConstant(std::span<const ScriptConstant> constants, std::u16string_view name);

}  // namespace brelt
