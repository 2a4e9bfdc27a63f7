#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
    // Screen, Sprite, Font, Line, Shape, Controller, Mouse, Keyboard, Joypad,
    // Sound and Movie take their places between Application and Random.
    static constexpr void (*kRegistrations[])(HSQUIRRELVM) = {
        RegisterApplicationClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
