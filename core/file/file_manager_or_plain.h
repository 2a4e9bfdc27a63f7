#pragma once

#include "vell/file.h"
#include "vell/ref.h"

namespace vell {

// The file manager a loader was given, or, without one, a plain manager that
// reads ordinary paths.
inline Ref<IFileManager> FileManagerOrPlain(IFileManager* fileManager) {
    return fileManager ? Ref<IFileManager>::Share(fileManager) : Ref<IFileManager>::Adopt(CreateFileManager());
}

}  // namespace vell
