#pragma once

#include <cstdint>

#include "squirrel/squirrel.h"

namespace brelt {

struct Host;

// Result of one frame's step of the main script.
enum StepResult : int32_t {
    STEP_CONTINUE = 0,
    // The script returned or passed a non-zero value to suspend.
    STEP_ENDED = 1,
    // No application, or a fatal error was reported.
    STEP_FAILED = 2,
};

// Makes the root machine with the standard libraries, the host's print,
// compile-error and runtime-error functions, include and include_once.
void InitializeScript(Host* application);
// Runs the main script from one suspend to the next (the first frame runs it
// from its start to its second suspend).
StepResult StepMainScript(const char16_t* name);
void ClearScriptApplication();
// Closes the machine, and with it every script instance.
void ShutdownScript();

// The root machine; null when none is open.
HSQUIRRELVM ScriptMachine();
// How many script errors (runtime errors reaching the handler, compile
// errors) have been reported since start.
uint32_t ScriptErrorCount();

}  // namespace brelt
