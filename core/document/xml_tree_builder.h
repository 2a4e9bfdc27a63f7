#pragma once

#include <cstddef>

#include "vell/xml.h"

namespace vell {

// Elements nested deeper than this make a document fail to load: trees are
// released and written recursively.
inline constexpr size_t kMaxXmlDepth = 1024;

// Parses a whole document and returns its root element (a new reference), or
// null if the bytes are not a well-formed document.
IXmlNode* BuildXmlTree(const void* data, size_t size);

}  // namespace vell
