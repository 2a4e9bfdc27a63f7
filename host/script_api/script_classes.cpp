#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
    // Controller, Mouse, Keyboard, Joypad, Sound and Movie take their places
    // between Shape and Random.
    static constexpr void (*kRegistrations[])(HSQUIRRELVM) = {
        RegisterApplicationClass,
        RegisterScreenClass,
        RegisterSpriteClass,
        RegisterFontClass,
        RegisterLineClass,
        RegisterShapeClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
