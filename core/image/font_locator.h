#pragma once

#include <optional>
#include <string>

namespace vell {

struct FontFile {
    std::string path;
    int index = 0;
};

// The file of the gothic (mincho == false) or mincho face: IPAGothic or
// IPAMincho, metric-compatible with the faces games were made for, else
// fontconfig's best Japanese sans-serif or serif.
std::optional<FontFile> LocateFontFace(bool mincho);

}  // namespace vell
