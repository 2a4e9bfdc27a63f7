/*
 * Implements the pack command. AddFiles walks the folder recursively, skipping the output archive
 * itself and refusing anything that is not a regular file or a link to one. It registers each file
 * with the archive under a backslash-joined path checked against the archive's limits. Pack then
 * saves the archive to a temporary file beside the target and renames it into place, so the target
 * name is given only to a fully saved archive.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <system_error>

#include "core/archive/archive_format.h"
#include "core/text/utf8.h"
#include "tools/mosk-archive/tool.h"
#include "vell/file.h"
#include "vell/stream.h"

namespace fs = std::filesystem;

namespace mosk_archive {
namespace {

// The entry path of a file: its path below the folder, parts joined by `\`.
// Empty (after a message) if the path cannot be stored.
std::u16string EntryPath(const fs::path& file, const fs::path& relative) {
    std::u16string path;
    for (const fs::path& part : relative) {
        const std::u16string name = EnginePath(part);
        if (name.empty()) return {};
        if (!path.empty()) path += u'\\';
        path += name;
    }
    // The limit counts UTF-16 units, so 日本語.txt counts as 7.
    if (path.size() > vell::kArchiveMaxPathLength) {
        Refuse(Text("'", file.string(), "': its path in the archive is ", std::to_string(path.size()),
                    " UTF-16 units long; the archive holds at most ", std::to_string(vell::kArchiveMaxPathLength)));
        return {};
    }
    return path;
}

// Adds every file below `directory`; false after a message.
bool AddFiles(const fs::path& directory, const fs::path& archivePath, vell::IArchiveFile* archive) {
    std::error_code error;
    // This is checked once before the walk. If the archive does not exist yet, no file in the
    // folder can be it.
    const bool archiveExists = fs::exists(archivePath, error);
    uint64_t total = 0;
    fs::recursive_directory_iterator it(directory, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& file = it->path();
        // Folders are descended into; a link is packed only if it leads to a file.
        if (!it->is_symlink(error) && it->is_directory(error)) continue;
        if (!it->is_regular_file(error))
            return Refuse(Text("'", file.string(),
                               "': not a regular file (links to folders, devices and sockets are not packed)"));
        // An archive written inside the folder must not pack itself.
        if (archiveExists && fs::equivalent(file, archivePath, error)) continue;
        const std::u16string path = EntryPath(file, file.lexically_relative(directory));
        if (path.empty()) return false;
        const uintmax_t size = it->file_size(error);
        if (error) break;
        total += size;
        // Both the single file and the end of the data must fit in 32 bits. The end of the data is
        // the offset after one more directory record plus all content counted so far.
        if (size > UINT32_MAX || vell::ArchiveDataOffset(archive->GetCount() + 1) + total > UINT32_MAX)
            return Refuse(
                Text("'", file.string(), "': the archive would grow past 4 GiB, the most its offsets can address"));
        // Sources are named by absolute path in the engine's form.
        const std::u16string source = EnginePath(fs::absolute(file));
        if (source.empty()) return false;
        auto sourceFile = vell::Ref<vell::IFile>::Adopt(vell::CreateFileFromPath(source.c_str()));
        if (!archive->AddFile(path.c_str(), sourceFile.Get()))
            return Refuse(Text("'", file.string(), "': cannot be read"));
    }
    if (!error) return true;
    // If the walk never started, the iterator is at its end and the folder itself is named.
    const fs::path where = it == fs::recursive_directory_iterator() ? directory : it->path();
    return Refuse(Text("'", where.string(), "': ", error.message()));
}

}  // namespace

int Pack(const fs::path& directory, const fs::path& archivePath) {
    std::error_code error;
    if (!fs::is_directory(directory, error)) return Fail(Text("'", directory.string(), "': not a folder"));
    auto archive = vell::Ref<vell::IArchiveFile>::Adopt(vell::CreateArchiveFile());
    if (!AddFiles(directory, archivePath, archive.Get())) return kFailed;

    // Written beside the target and renamed when complete, so a failure
    // never leaves a broken archive under the requested name.
    const fs::path partial = archivePath.string() + ".partial-" + std::to_string(getpid());
    const std::u16string partialPath = EnginePath(partial);
    if (partialPath.empty()) return kFailed;
    auto stream =
        vell::Ref<vell::IRandomAccessOutputStream>::Adopt(vell::CreateFileOutputStream(partialPath.c_str()));
    if (!stream) return Fail(Text("'", partial.string(), "': cannot be created"));
    auto saver = vell::Ref<vell::IArchiveFileSaver>::Adopt(vell::CreateArchiveFileSaver());
    // Flush is checked so that data still buffered when saving ends also counts toward success.
    const bool saved = saver->Save(stream.Get(), archive.Get()) && stream->Flush();
    // The stream is released before the partial file is removed or renamed.
    stream.Reset();
    if (!saved) {
        fs::remove(partial, error);
        return Fail(
            Text("'", archivePath.string(),
                 "': writing failed (the disk is full, or a file changed or became unreadable while packing)"));
    }
    // rename replaces an existing archive of that name.
    fs::rename(partial, archivePath, error);
    if (error) {
        fs::remove(partial, error);
        return Fail(Text("'", archivePath.string(), "': ", error.message()));
    }
    std::cout << "packed " << archive->GetCount() << " files into " << archivePath.string() << '\n';
    return kOk;
}

}  // namespace mosk_archive
