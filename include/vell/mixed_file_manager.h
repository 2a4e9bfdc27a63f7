#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/file.h"

namespace vell {

// Up to 16 file managers in numbered slots; a lookup is answered by the
// first slot, in ascending order, whose manager has the file.
class IMixedFileManager : public IFileManager {
public:
    // False for an index of 16 or more; a null manager empties the slot.
    virtual bool SetFileManager(uint32_t index, IFileManager* manager) = 0;
    // Borrowed; null for an empty slot or an index of 16 or more.
    virtual IFileManager* GetFileManager(uint32_t index) = 0;
};

VELL_API IMixedFileManager* CreateMixedFileManager();

}  // namespace vell
