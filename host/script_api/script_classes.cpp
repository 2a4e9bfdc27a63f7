/*
 * Registers each script class with the virtual machine by calling the registration functions from
 * one fixed table in turn.
 */
#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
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
        RegisterSoundClass,
        RegisterMovieClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    // Classes are registered in table order, so Movie's frame hook is added after the classes
    // listed before it.
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
