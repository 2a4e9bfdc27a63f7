#pragma once

#include <string>

namespace vell {

// The parts of an engine path ('\' separators).
struct PathParts {
    std::u16string directory;  // before the last '\', or empty
    std::u16string name;       // after the last '\', or the whole path
    std::u16string extension;  // after the last '.' of the whole path, or empty
};

// Turns every '/' into '\'.
std::u16string ToEnginePath(std::u16string path);

// Splits an engine path; the extension is taken from the whole path, so a dot
// in a directory name counts.
PathParts SplitPath(const std::u16string& path);

// Makes a path absolute against the current directory and resolves "." and
// ".." lexically (the path need not exist). Accepts '/' and '\'; returns the
// engine form, or an empty string if it cannot be resolved.
std::u16string ResolveFullPath(const std::u16string& path);

// Engine path to the system's form (UTF-8, '/').
std::string ToSystemPath(const std::u16string& path);

}  // namespace vell
