#pragma once

#include <string>

namespace vell::movie {

// The path as the operating system takes it: UTF-8, with '\' turned into '/'.
// Empty for a null path or malformed UTF-16.
std::string ToSystemPath(const char16_t* path);

}  // namespace vell::movie
