/*
 * Converts between three path forms: a caller's path with either separator, the absolute engine
 * form using '\' in UTF-16, and the system form in UTF-8 with '/'. ResolveFullPath is purely
 * lexical: it prefixes the current directory and folds "." and "..".
 */
#include "core/file/path.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <vector>

#include "core/text/utf8.h"

namespace vell {
namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The buffer doubles on ERANGE (256, 512, 1024 and so on). Any other error, or a directory name
// that is not UTF-8, gives an empty string.
std::u16string CurrentDirectory() {
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return Utf8ToUtf16(buffer.data()).value_or(std::u16string());
}

}  // namespace

std::u16string ToEnginePath(std::u16string path) {
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

PathParts SplitPath(const std::u16string& path) {
    PathParts parts;
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) {
        parts.name = path;
    } else {
        parts.directory = path.substr(0, slash);
        parts.name = path.substr(slash + 1);
    }
    const size_t dot = path.rfind(u'.');
    // For example, "\a\b.txt" gives directory "\a", name "b.txt" and extension "txt".
    if (dot != std::u16string::npos) parts.extension = path.substr(dot + 1);
    return parts;
}

std::u16string ResolveFullPath(const std::u16string& path) {
    if (path.empty()) return {};
    std::u16string absolute = path;
    if (!IsSeparator(path.front())) {
        const std::u16string cwd = CurrentDirectory();
        if (cwd.empty()) return {};
        absolute = cwd + u'/' + path;
    }
    std::vector<std::u16string_view> components;
    const std::u16string_view view(absolute);
    size_t start = 0;
    // Using <= processes the text after the last separator. Empty components from repeated or
    // trailing separators are skipped.
    while (start <= view.size()) {
        size_t end = start;
        while (end < view.size() && !IsSeparator(view[end])) ++end;
        const std::u16string_view component = view.substr(start, end - start);
        if (component == u"..") {
            // A ".." at the root is dropped, so "\..\x" resolves to "\x". With cwd "/home/u",
            // "../v/./w" becomes "\home\v\w".
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    // A path whose components all cancel out resolves to the root.
    if (components.empty()) return u"\\";
    std::u16string result;
    for (const std::u16string_view component : components) {
        result += u'\\';
        result += component;
    }
    return result;
}

std::string ToSystemPath(const std::u16string& path) {
    // UTF-16 that does not convert yields an empty system path.
    std::string system = Utf16ToUtf8(path).value_or(std::string());
    std::replace(system.begin(), system.end(), '\\', '/');
    return system;
}

}  // namespace vell
