#pragma once

#include <string>

namespace brelt {

// The host's fatal script error. Thrown by host code running inside a script
// call and caught only by the per-frame step: script try/catch never sees it,
// and the machine is used for nothing but closing afterwards.
struct SquirrelError {
    std::u16string message;
};

}  // namespace brelt
