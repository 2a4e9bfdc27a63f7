#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
    // Sound and Movie take their places between Joypad and Random.
    static constexpr void (*kRegistrations[])(HSQUIRRELVM) = {
        RegisterApplicationClass,
        RegisterScreenClass,
        RegisterSpriteClass,
        RegisterFontClass,
        RegisterLineClass,
        RegisterShapeClass,
        RegisterControllerClass,
        RegisterMouseClass,
        RegisterKeyboardClass,
        RegisterJoypadClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
