/*
 * Implements the list and verify commands. List prints each entry the loader kept. Verify runs two
 * checks. CheckDirectory rereads the raw header and entry records to find entries the loader would
 * drop, and then every kept entry is read to its end and compared with its stated size. Verify
 * fails if either check finds anything, reporting each problem and then a total.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <system_error>

#include "core/archive/archive_format.h"
#include "tools/mosk-archive/tool.h"
#include "vell/file.h"
#include "vell/stream.h"

namespace fs = std::filesystem;

namespace mosk_archive {
namespace {

// Reads all of an entry; the number of bytes it gave.
uint64_t ReadAll(vell::IFile* entry) {
    auto in = vell::Ref<vell::IInputStream>::Adopt(entry->OpenInputStream());
    if (!in) return 0;
    // The buffer is static and shared by every call, and only the byte counts are used.
    static char piece[1 << 16];
    uint64_t total = 0;
    while (const uint32_t read = in->Read(piece, sizeof piece)) total += read;
    return total;
}

// Walks the raw directory and reports every record the engine would drop:
// a truncated directory, content past the end, a path given twice.
int CheckDirectory(const fs::path& archivePath) {
    std::error_code error;
    const uint64_t size = fs::file_size(archivePath, error);
    if (error) return Fail(Text("'", archivePath.string(), "': ", error.message()));
    std::FILE* file = std::fopen(archivePath.c_str(), "rb");
    if (!file) return Fail(Text("'", archivePath.string(), "': cannot be opened"));
    uint8_t headerBytes[vell::kArchiveHeaderSize];
    if (std::fread(headerBytes, 1, sizeof headerBytes, file) != sizeof headerBytes) {
        std::fclose(file);
        return Fail(Text("'", archivePath.string(), "': shorter than an archive header"));
    }
    const vell::ArchiveHeader header = vell::ReadArchiveHeader(headerBytes);
    int problems = 0;
    std::set<std::u16string> seen;
    vell::ArchiveEntryRecord record;
    uint8_t bytes[vell::kArchiveEntrySize];
    // A header with the wrong magic ends the walk at once, before any record is read.
    for (uint32_t i = 0; header.magic == vell::kArchiveMagic && i < header.count; ++i) {
        if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) {
            Fail(Text("the directory is truncated: ", std::to_string(i), " of ", std::to_string(header.count),
                      " entries are present"));
            ++problems;
            break;
        }
        vell::ReadArchiveEntry(bytes, record);
        // The sum is taken in 64 bits, so a 32-bit offset plus a size cannot wrap before it is
        // compared with the file size.
        const uint64_t begin = uint64_t{header.dataOffset} + record.contentOffset;
        std::u16string key = record.path;
        // Slashes count as backslashes, so a/b and a\b are taken as the same path.
        std::replace(key.begin(), key.end(), u'/', u'\\');
        if (begin + record.contentSize > size) {
            Fail(Text("entry '", Printable(record.path), "': its ", std::to_string(record.contentSize),
                      " bytes at ", std::to_string(begin), " lie past the end of the file (", std::to_string(size),
                      " bytes)"));
            ++problems;
        } else if (!seen.insert(key).second) {
            Fail(Text("entry '", Printable(record.path), "' appears more than once; only the last can be read"));
            ++problems;
        }
    }
    std::fclose(file);
    // This gives the number of problems found. Failures before the walk return Fail's code
    // instead.
    return problems;
}

}  // namespace

int List(const fs::path& archivePath) {
    auto archive = LoadArchive(archivePath);
    if (!archive) return kFailed;
    for (uint32_t i = 0; i < archive->GetCount(); ++i) {
        // Each line is the size right-aligned in ten columns, then two spaces, then the path as
        // UTF-8.
        std::printf("%10u  %s\n", archive->GetFile(i)->GetSize(), Printable(archive->GetPath(i)).c_str());
    }
    // Flushing makes a failed write to standard output count as a failure.
    return std::fflush(stdout) == 0 ? kOk : Fail("cannot write the list");
}

int Verify(const fs::path& archivePath) {
    auto archive = LoadArchive(archivePath);
    if (!archive) return kFailed;
    // Directory problems are counted before the entries are read, and both go into one total.
    int problems = CheckDirectory(archivePath);
    uint64_t total = 0;
    for (uint32_t i = 0; i < archive->GetCount(); ++i) {
        vell::IFile* entry = archive->GetFile(i);
        // An entry that cannot be opened reads as 0 bytes, so it is reported as a mismatch unless
        // its stated size is 0.
        const uint64_t read = ReadAll(entry);
        total += read;
        if (read != entry->GetSize()) {
            Fail(Text("entry '", Printable(entry->GetPath()), "': read ", std::to_string(read), " of ",
                      std::to_string(entry->GetSize()), " bytes"));
            ++problems;
        }
    }
    if (problems > 0) return Fail(Text(std::to_string(problems), " problem(s) in '", archivePath.string(), "'"));
    std::cout << "ok: " << archive->GetCount() << " entries, " << total << " bytes\n";
    return kOk;
}

}  // namespace mosk_archive
