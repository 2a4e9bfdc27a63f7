/*
 * Implements the extract command. It loads an archive and turns every entry path into a relative
 * path below the target folder. Only when all of them pass does it create the folder and write the
 * entries in archive order. Parent folders are made one level at a time without following links
 * that already exist, and each entry is streamed into its file and checked against its stated
 * size. The first failure stops extraction with a message, and files already written stay in
 * place.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "core/text/utf8.h"
#include "tools/mosk-archive/tool.h"
#include "vell/file.h"
#include "vell/stream.h"

namespace fs = std::filesystem;

namespace mosk_archive {
namespace {

// The entry's path below the target folder, or nothing if it would leave the
// folder or names no file: empty, absolute, or with an empty, "." or ".." part.
std::optional<fs::path> SafeRelativePath(std::u16string_view path) {
    fs::path relative;
    size_t start = 0;
    for (;;) {
        // find gives npos for the last part, and min turns that into the end of the path. For "a\"
        // the second pass reads an empty part after the separator and refuses, as it does for a
        // leading or doubled separator.
        const size_t end = std::min(path.find(u'\\', start), path.size());
        const std::u16string_view part = path.substr(start, end - start);
        if (part.empty() || part == u"." || part == u"..") return std::nullopt;
        // A part that does not convert to UTF-8 is refused as well.
        const auto name = vell::Utf16ToUtf8(part);
        if (!name) return std::nullopt;
        relative /= *name;
        if (end == path.size()) return relative;
        start = end + 1;
    }
}

// Makes the folders of `relative` below `root`, refusing to follow links that
// already lie there; false after a message.
bool MakeParents(const fs::path& root, const fs::path& relative) {
    fs::path folder = root;
    for (const fs::path& part : relative.parent_path()) {
        folder /= part;
        std::error_code error;
        // symlink_status looks at a link itself rather than its target, so a link in the path is
        // caught here instead of being followed.
        const fs::file_status status = fs::symlink_status(folder, error);
        if (fs::is_symlink(status))
            return Refuse(Text("'", folder.string(), "' is a link; not writing through it"));
        if (fs::is_directory(status)) continue;
        if (fs::exists(status)) return Refuse(Text("'", folder.string(), "' exists and is not a folder"));
        if (!fs::create_directory(folder, error)) return Refuse(Text("'", folder.string(), "': ", error.message()));
    }
    return true;
}

// Streams one entry into `target`; false after a message.
bool WriteEntry(vell::IFile* entry, const fs::path& target) {
    std::error_code error;
    // A link or folder at the file's own place is refused, while an existing regular file there is
    // overwritten.
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::is_symlink(status) || fs::is_directory(status))
        return Refuse(Text("'", target.string(), "' is a link or a folder; not overwriting it"));
    auto in = vell::Ref<vell::IInputStream>::Adopt(entry->OpenInputStream());
    if (!in) return Refuse(Text("'", target.string(), "': the entry cannot be read"));
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return Refuse(Text("'", target.string(), "': cannot be created"));
    std::vector<char> piece(1 << 16);
    uint64_t written = 0;
    bool ok = true;
    while (const uint32_t read = in->Read(piece.data(), static_cast<uint32_t>(piece.size()))) {
        ok = std::fwrite(piece.data(), 1, read, out) == read;
        if (!ok) break;
        written += read;
    }
    // The fclose result is checked as well, since buffered data may fail to reach the disk only
    // when the file is closed.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return Refuse(Text("'", target.string(), "': writing failed"));
    // A short read from a damaged entry is reported even though everything that was read was
    // written.
    if (written != entry->GetSize())
        return Refuse(Text("'", target.string(), "': the entry gave ", std::to_string(written), " of its ",
                           std::to_string(entry->GetSize()), " bytes"));
    return true;
}

}  // namespace

int Extract(const fs::path& archivePath, const fs::path& directory) {
    auto archive = LoadArchive(archivePath);
    if (!archive) return kFailed;
    // Every path is checked before anything is written.
    std::vector<fs::path> targets;
    for (uint32_t i = 0; i < archive->GetCount(); ++i) {
        const char16_t* path = archive->GetPath(i);
        auto relative = SafeRelativePath(path);
        if (!relative)
            return Fail(
                Text("entry '", Printable(path),
                     "': not a plain relative path (absolute, empty, or with '.' or '..'); nothing extracted"));
        targets.push_back(std::move(*relative));
    }
    std::error_code error;
    // The folder is created only after the loop above, so an archive with a refused path leaves no
    // folder behind.
    fs::create_directories(directory, error);
    if (error) return Fail(Text("'", directory.string(), "': ", error.message()));
    for (uint32_t i = 0; i < archive->GetCount(); ++i) {
        // targets[i] belongs to entry i because both loops walk the same indices.
        if (!MakeParents(directory, targets[i])) return kFailed;
        if (!WriteEntry(archive->GetFile(i), directory / targets[i])) return kFailed;
    }
    std::cout << "extracted " << archive->GetCount() << " files into " << directory.string() << '\n';
    return kOk;
}

}  // namespace mosk_archive
