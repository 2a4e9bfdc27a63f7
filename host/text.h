#pragma once

#include "squirrel/utf8.h"

namespace brelt {

// Text crossing to the system (window titles, the log, standard error) takes
// the script engine's conversions, which never fail: a message must always
// come out.
using sq::FromUtf8;
using sq::ToUtf8;

}  // namespace brelt
