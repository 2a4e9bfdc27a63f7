#pragma once

#include "vell/stream.h"

namespace vell {

// Forwards to `source` but answers GetSize from the size given: a loaded
// archive makes one window per entry, and a file stream measures itself with
// three system calls each time it is asked.
IRandomAccessInputStream* CreateSizedInputStream(IRandomAccessInputStream* source, uint32_t size);

}  // namespace vell
