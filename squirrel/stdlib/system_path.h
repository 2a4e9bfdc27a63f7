#pragma once

#include <string>
#include <string_view>

namespace sqstd {

// A script's file name as the file system takes it: UTF-8, with the
// Windows separator `\` accepted for `/` so that games written for Windows
// find their files.
std::string ToSystemPath(std::u16string_view name);

}  // namespace sqstd
