#pragma once

#include "vell/sound.h"

namespace vell {

// A new sound bound to the instance; null for a null instance.
ISound* CreateSound(IAyameInstance* instance);

}  // namespace vell
