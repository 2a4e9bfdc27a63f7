/*
 * Opens an archive from a file, a path or a random-access stream. It checks the header's magic,
 * then reads the directory records in chunks and adds one entry per record whose content lies
 * inside the stream. Each entry reads through a window over one SizedInputStream that wraps the
 * stream and reports its size. A damaged directory yields a shorter archive rather than a failure;
 * only a short stream or a wrong magic returns null.
 */
#include <algorithm>
#include <vector>

#include "core/archive/archive_file.h"
#include "core/archive/archive_format.h"
#include "core/archive/sized_input_stream.h"
#include "core/document/file_forms.h"
#include "core/object/ref_counted.h"
#include "vell/archive.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Directory records are read this many at a time; the count in the header is
// never trusted for an allocation.
constexpr uint32_t kRecordsPerRead = 128;

class ArchiveFileLoader final : public RefCounted<IArchiveFileLoader> {
public:
    IArchiveFile* Load(IFile* file) override {
        if (!file) return nullptr;
        auto stream = Ref<IRandomAccessInputStream>::Adopt(file->OpenRandomAccessInputStream());
        // Returns null when the file cannot give a random-access stream.
        return stream ? Load(stream.Get()) : nullptr;
    }

    IArchiveFile* Load(const char16_t* path) override {
        return LoadFromPath(path, [this](IFile* file) { return Load(file); });
    }

    IArchiveFile* Load(IRandomAccessInputStream* stream) override;
};

IArchiveFile* ArchiveFileLoader::Load(IRandomAccessInputStream* stream) {
    if (!stream) return nullptr;
    const uint64_t size = stream->GetSize();
    uint8_t headerBytes[kArchiveHeaderSize];
    if (size < kArchiveHeaderSize || !stream->Seek(0) ||
        stream->Read(headerBytes, kArchiveHeaderSize) != kArchiveHeaderSize)
        return nullptr;
    const ArchiveHeader header = ReadArchiveHeader(headerBytes);
    if (header.magic != kArchiveMagic) return nullptr;

    auto archive = Ref<ArchiveFile>::Adopt(new ArchiveFile());
    auto source = Ref<IRandomAccessInputStream>::Adopt(CreateSizedInputStream(stream, static_cast<uint32_t>(size)));
    // Only whole records that lie inside the stream are read.
    const uint64_t recordsPresent = (size - kArchiveHeaderSize) / kArchiveEntrySize;
    // The header's count is clamped to the records that fit after the header: with 16 + 3 × 532 +
    // 10 bytes, at most 3 are read, whatever the count says.
    uint32_t remaining = static_cast<uint32_t>(std::min<uint64_t>(header.count, recordsPresent));
    // Sized for one chunk at most, so a huge count in the header allocates no more than 128
    // records.
    std::vector<uint8_t> chunk(size_t{std::min(remaining, kRecordsPerRead)} * kArchiveEntrySize);
    ArchiveEntryRecord record;
    while (remaining > 0) {
        const uint32_t records = std::min(remaining, kRecordsPerRead);
        const uint32_t bytes = records * kArchiveEntrySize;
        // Records are read from where the header read left the stream, straight after it; a short
        // read ends the loop and keeps the entries added so far.
        if (stream->Read(chunk.data(), bytes) != bytes) break;
        remaining -= records;
        for (uint32_t i = 0; i < records; ++i) {
            ReadArchiveEntry(
                *reinterpret_cast<const uint8_t(*)[kArchiveEntrySize]>(chunk.data() + i * kArchiveEntrySize),
                record);
            // In 64 bits: offsets from a broken file must not wrap into range.
            const uint64_t begin = uint64_t{header.dataOffset} + record.contentOffset;
            // A record whose content would run past the end of the stream is skipped, not fatal.
            if (begin + record.contentSize > size) continue;
            auto window = Ref<IRandomAccessInputStream>::Adopt(
                CreateDividedInputStream(source.Get(), static_cast<uint32_t>(begin), record.contentSize));
            if (window) archive->AddFile(record.path.c_str(), window.Get());
        }
    }
    // Detach hands the caller the reference that Adopt took.
    return archive.Detach();
}

}  // namespace

IArchiveFileLoader* CreateArchiveFileLoader() { return new ArchiveFileLoader(); }

}  // namespace vell
