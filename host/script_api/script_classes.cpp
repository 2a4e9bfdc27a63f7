#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
    // Screen, Sprite, Font, Line and Shape take their places between
    // Application and Controller.
    static constexpr void (*kRegistrations[])(HSQUIRRELVM) = {
        RegisterApplicationClass,
        RegisterControllerClass,
        RegisterMouseClass,
        RegisterKeyboardClass,
        RegisterJoypadClass,
        RegisterSoundClass,
        RegisterMovieClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
