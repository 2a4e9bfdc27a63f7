/*
 * Writes an archive as a header, then one directory record per entry in index order, then each
 * entry's content in that same order. Every path and size is read and checked before anything is
 * written, so a refused archive writes no bytes. A failure while writing returns false with the
 * output already partly written.
 */
#include <algorithm>
#include <vector>

#include "core/archive/archive_format.h"
#include "core/document/file_forms.h"
#include "core/object/ref_counted.h"
#include "vell/archive.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

constexpr uint32_t kCopyPiece = 512;

bool WriteAll(IOutputStream* stream, const void* bytes, uint32_t count) {
    return stream->Write(bytes, count) == count;
}

// Copies exactly `size` bytes of the entry; false if it yields fewer (the
// directory already promised `size`) or a write falls short.
bool CopyContent(IFile* entry, uint32_t size, IOutputStream* out) {
    auto in = Ref<IInputStream>::Adopt(entry->OpenInputStream());
    // With no input stream, only an empty entry counts as copied.
    if (!in) return size == 0;
    uint8_t piece[kCopyPiece];
    while (size > 0) {
        const uint32_t read = in->Read(piece, std::min(size, kCopyPiece));
        // A read of 0 before `size` bytes ends the copy as a failure, because the directory
        // already holds that size.
        if (read == 0 || !WriteAll(out, piece, read)) return false;
        size -= read;
    }
    return true;
}

class ArchiveFileSaver final : public RefCounted<IArchiveFileSaver> {
public:
    bool Save(IFile* file, IArchiveFile* archive) override {
        return SaveToFile(file, archive, [this](IOutputStream* s, IArchiveFile* a) { return Save(s, a); });
    }

    bool Save(const char16_t* path, IArchiveFile* archive) override {
        return SaveToPath(path, archive, [this](IFile* f, IArchiveFile* a) { return Save(f, a); });
    }

    bool Save(IOutputStream* stream, IArchiveFile* archive) override;
};

bool ArchiveFileSaver::Save(IOutputStream* stream, IArchiveFile* archive) {
    if (!stream || !archive || !stream->IsOpen()) return false;
    struct Entry {
        IFile* file;
        uint32_t size;
    };
    // Everything that could make the archive unreadable is refused before the
    // first byte goes out: a path too long for its field, or offsets that do
    // not fit 32 bits.
    const uint32_t count = archive->GetCount();
    std::vector<Entry> entries;
    entries.reserve(count);
    // For example, with two entries of 100 and 200 bytes, data starts at 16 + 2 × 532 = 1080 and
    // ends at 1380, which must fit 32 bits.
    uint64_t end = ArchiveDataOffset(count);
    for (uint32_t i = 0; i < count; ++i) {
        IFile* file = archive->GetFile(i);
        if (!file || std::u16string_view(file->GetPath()).size() > kArchiveMaxPathLength) return false;
        entries.push_back({file, file->GetSize()});
        end += entries.back().size;
    }
    if (end > UINT32_MAX) return false;

    uint8_t headerBytes[kArchiveHeaderSize];
    WriteArchiveHeader({kArchiveMagic, kArchiveHeaderSize, count, static_cast<uint32_t>(ArchiveDataOffset(count))},
                       headerBytes);
    if (!WriteAll(stream, headerBytes, kArchiveHeaderSize)) return false;
    // Offsets count from the data offset, so that example writes records at 0 and 100.
    uint32_t offset = 0;
    uint8_t record[kArchiveEntrySize];
    for (const Entry& entry : entries) {
        WriteArchiveEntry(offset, entry.size, entry.file->GetPath(), record);
        if (!WriteAll(stream, record, kArchiveEntrySize)) return false;
        offset += entry.size;
    }
    for (const Entry& entry : entries) {
        // Contents go out in the same order as the records, so each lands at the offset its record
        // gave.
        if (!CopyContent(entry.file, entry.size, stream)) return false;
    }
    return true;
}

}  // namespace

IArchiveFileSaver* CreateArchiveFileSaver() { return new ArchiveFileSaver(); }

}  // namespace vell
