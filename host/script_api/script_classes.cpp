#include "host/script_api/script_classes.h"

namespace brelt {

void RegisterScriptClasses(HSQUIRRELVM v) {
    // Screen, Sprite, Font, Line, Shape, Controller, Mouse, Keyboard and
    // Joypad take their places between Application and Sound.
    static constexpr void (*kRegistrations[])(HSQUIRRELVM) = {
        RegisterApplicationClass,
        RegisterSoundClass,
        RegisterMovieClass,
        RegisterRandomClass,
        RegisterTimerClass,
    };
    for (auto registration : kRegistrations) registration(v);
}

}  // namespace brelt
