/*
 * Converts a UTF-16 name to UTF-8 and turns each backslash into a forward slash, so "a\b" becomes
 * "a/b".
 */
#include "system_path.h"

#include <algorithm>

#include "../utf8.h"

namespace sqstd {

std::string ToSystemPath(std::u16string_view name) {
    std::string path = sq::ToUtf8(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace sqstd
