#pragma once

#include "vell/mixed_file_manager.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace brelt {

// The UTF-16 text of a script found through the file manager, or null when
// it is missing, shorter than two bytes, or marked big-endian (FE FF).
// Without a mark the file must still be UTF-16LE.
vell::Ref<vell::IBuffer> ReadScriptText(vell::IMixedFileManager* files, const char16_t* name);

}  // namespace brelt
