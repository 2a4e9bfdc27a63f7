#pragma once

#include "squirrel/squirrel.h"

namespace brelt {

// Registers the script classes in the root table, in the host's fixed order.
void RegisterScriptClasses(HSQUIRRELVM v);

void RegisterApplicationClass(HSQUIRRELVM v);
void RegisterScreenClass(HSQUIRRELVM v);
void RegisterSpriteClass(HSQUIRRELVM v);
void RegisterFontClass(HSQUIRRELVM v);
void RegisterLineClass(HSQUIRRELVM v);
void RegisterShapeClass(HSQUIRRELVM v);
void RegisterControllerClass(HSQUIRRELVM v);
void RegisterMouseClass(HSQUIRRELVM v);
void RegisterKeyboardClass(HSQUIRRELVM v);
void RegisterJoypadClass(HSQUIRRELVM v);
void RegisterSoundClass(HSQUIRRELVM v);
void RegisterMovieClass(HSQUIRRELVM v);
void RegisterRandomClass(HSQUIRRELVM v);
void RegisterTimerClass(HSQUIRRELVM v);

}  // namespace brelt
