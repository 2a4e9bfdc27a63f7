#include "core/image/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace vell {
namespace {

// Asked by these names, not by the original faces' names: fontconfig maps
// those to unrelated faces.
constexpr const char* kFamily[2] = {"IPAGothic", "IPAMincho"};
constexpr const char* kFallback[2] = {"sans-serif", "serif"};

bool HasFamily(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

// The best Japanese match for family; with exact set, only a face that really
// is that family.
std::optional<FontFile> Match(const char* family, bool exact) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        (!exact || HasFamily(match, family))) {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

std::optional<FontFile> LocateFontFace(bool mincho) {
    if (auto file = Match(kFamily[mincho], true)) return file;
    return Match(kFallback[mincho], false);
}

}  // namespace vell
