/*
 * Exercises the archive format end to end: tests build archives in memory, save them byte for byte
 * against hand-built headers and 532-byte directory records, and load them back through the
 * loader. Entries are read through streams that read the test's own strings in place, so every
 * byte string must outlive the archive and any stream opened on it. Broken inputs go through
 * MemoryArchive, and CountingStream wraps a source to show that loading reads only the header and
 * directory until an entry is read. Other tests cover path order, lookup, entry replacement, save
 * failures and the file manager over an archive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/temp_dir.h"
#include "vell/archive.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

// Packs v as four bytes, lowest byte first, the order every integer field of the header and
// records uses.
std::string U32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// One directory record as the format lays it out.
std::string Record(uint32_t offset, uint32_t size, std::u16string_view path) {
    // A record opens with its own length, 532, then the content offset and size; offsets count
    // from the header's data offset, so the first entry's content sits at 0.
    std::string bytes = U32(532) + U32(offset) + U32(size);
    // Each UTF-16 unit is stored low byte first; the 520 bytes left after the three 4-byte fields
    // hold 260 units.
    for (char16_t c : path) bytes += {static_cast<char>(c), static_cast<char>(c >> 8)};
    // Pads with zeros to the fixed record length, so a shorter path is followed by zero units.
    bytes.resize(532, '\0');
    return bytes;
}

std::string Header(uint32_t count, uint32_t dataOffset) {
    // Fields in order: the format's fixed first four bytes, the fixed 16, the entry count and the
    // absolute offset where contents begin; with no records that offset is 16, right after the
    // header.
    return U32(0xAC000001) + U32(16) + U32(count) + U32(dataOffset);
}

// Keeps the bytes alive for as long as streams read them in place.
struct MemoryArchive {
    // Owns the bytes the memory stream reads in place, so this struct must outlive the archive
    // Load returns and every entry stream opened from it.
    std::string bytes;
    Ref<IArchiveFile> Load() const {
        // Load gives null for input the loader rejects, so callers test the returned Ref before
        // use.
        auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(bytes.data(), bytes.size()));
        return Ref<IArchiveFile>::Adopt(
            Ref<IArchiveFileLoader>::Adopt(CreateArchiveFileLoader())->Load(stream.Get()));
    }
};

std::string ReadAll(IFile* file) {
    auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
    std::string bytes;
    // A 7-byte buffer makes even short contents take several reads and end on a partial chunk; the
    // loop stops when Read returns 0.
    char piece[7];
    while (uint32_t n = stream->Read(piece, sizeof piece)) bytes.append(piece, n);
    return bytes;
}

std::string Save(IArchiveFile* archive, bool expected = true) {
    // 64 KiB is room for every archive these tests save; Tell after Save gives the bytes written,
    // so the result is exactly the saved archive.
    std::string block(1 << 16, '\0');
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block.data(), block.size()));
    // Compares Save's result with expected, so failure cases pass false and still get back
    // whatever was written.
    EXPECT_EQ(Ref<IArchiveFileSaver>::Adopt(CreateArchiveFileSaver())->Save(stream.Get(), archive), expected);
    return block.substr(0, stream->Tell());
}

// Adds `content` under `path`; the archive keeps the memory stream alive and
// `storage` the bytes under it.
void Add(IArchiveFile* archive, const char16_t* path, const std::string& content,
         std::vector<std::string>& storage) {
    // Reserving keeps the vector from reallocating for the first 16 adds; a reallocation would
    // move short strings held inline and leave earlier streams reading freed bytes.
    storage.reserve(16);
    storage.push_back(content);
    auto stream =
        Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(storage.back().data(), content.size()));
    // ASSERT in a void helper only returns from Add; the calling test carries on.
    ASSERT_TRUE(archive->AddFile(path, stream.Get()));
}

// The expected bytes are the header with count 0 and both 16-valued fields, each lowest byte
// first.
TEST(ArchiveSaver, EmptyArchiveIsSixteenBytes) {
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    EXPECT_EQ(Save(archive.Get()),
              std::string("\x01\x00\x00\xAC\x10\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00", 16));
}

TEST(ArchiveSaver, WritesHeaderDirectoryAndContentsByteForByte) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(archive.Get(), u"b.txt", "bee", storage);
    Add(archive.Get(), u"img/A.txt", "", storage);
    Add(archive.Get(), u"a.txt", "hello", storage);
    // Contents follow the directory sorted by path, not add order: a.txt at 0 (5 bytes), b.txt at
    // 5 (3 bytes), then the empty img\A.txt at 8; the slash was saved as a backslash, and the data
    // offset is 16 + 3 × 532 = 1612.
    const std::string expected = Header(3, 16 + 3 * 532) + Record(0, 5, u"a.txt") + Record(5, 3, u"b.txt") +
                                 Record(8, 0, u"img\\A.txt") + "hello" + "bee";
    EXPECT_EQ(Save(archive.Get()), expected);

    std::vector<std::string> one;
    auto single = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(single.Get(), u"a.txt", "hello", one);
    const std::string saved = Save(single.Get());
    // One entry gives 16 + 532 + 5 = 553 bytes, with the data offset field in bytes 12 to 15
    // holding 16 + 532 = 548.
    EXPECT_EQ(saved.size(), 553u);
    EXPECT_EQ(saved.substr(12, 4), U32(548));
}

TEST(ArchiveFile, EntriesAreInOrdinalPathOrder) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    // Ordinal order compares code units, so 'A' (0x41) sorts before 'a' (0x61) and both before
    // 'b'.
    for (const char16_t* path : {u"b.txt", u"A.txt", u"a.txt"}) Add(archive.Get(), path, "x", storage);
    ASSERT_EQ(archive->GetCount(), 3u);
    EXPECT_EQ(std::u16string(archive->GetPath(0)), u"A.txt");
    EXPECT_EQ(std::u16string(archive->GetPath(1)), u"a.txt");
    EXPECT_EQ(std::u16string(archive->GetPath(2)), u"b.txt");
    // Index 3 equals the count, one past the last entry, so both index lookups give null.
    EXPECT_EQ(archive->GetPath(3), nullptr);
    EXPECT_EQ(archive->GetFile(3u), nullptr);
    archive->RemoveFile(u"a.txt");
    // Removing shifts later entries down: b.txt moves from index 2 to 1.
    EXPECT_EQ(std::u16string(archive->GetPath(1)), u"b.txt");
    archive->Clear();
    EXPECT_EQ(archive->GetCount(), 0u);
    EXPECT_EQ(archive->GetPath(0), nullptr);
}

TEST(ArchiveFile, LookupTakesSlashForBackslashAndIsCaseSensitive) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(archive.Get(), u"img\\x.png", "png", storage);
    // Lookup treats '/' as '\' but folds no case and resolves no "./" prefix.
    EXPECT_NE(archive->GetFile(u"img/x.png"), nullptr);
    EXPECT_TRUE(archive->Contains(u"img/x.png"));
    EXPECT_EQ(archive->GetFile(u"IMG\\x.png"), nullptr);
    EXPECT_EQ(archive->GetFile(u"./img/x.png"), nullptr);
    EXPECT_FALSE(archive->Contains(nullptr));

    IFile* entry = archive->GetFile(u"img\\x.png");
    EXPECT_EQ(std::u16string(entry->GetName()), u"x.png");
    EXPECT_EQ(std::u16string(entry->GetExtension()), u"png");
    // Name, extension and directory are split from the stored backslash path.
    EXPECT_EQ(std::u16string(entry->GetDirectory()), u"img");
    // Entries are read-only: deleting fails and neither an output stream nor a writer opens.
    EXPECT_TRUE(entry->IsReadOnly());
    EXPECT_FALSE(entry->Delete());
    EXPECT_EQ(entry->OpenOutputStream(), nullptr);
    EXPECT_EQ(entry->OpenWriter(nullptr), nullptr);
}

TEST(ArchiveFile, AddingAnExistingPathReplacesTheEntry) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(archive.Get(), u"a", "first", storage);
    Add(archive.Get(), u"a", "second", storage);
    EXPECT_EQ(archive->GetCount(), 1u);
    EXPECT_EQ(ReadAll(archive->GetFile(u"a")), "second");
    // A null source is refused before the old entry is touched, so "a" stays.
    EXPECT_FALSE(archive->AddFile(u"a", static_cast<IFile*>(nullptr)));
    EXPECT_TRUE(archive->Contains(u"a"));
    // An add that fails on an unusable source still removes the old entry.
    test::TempDir dir;
    // Path16 names a file that was never written in the fresh directory, so it cannot be opened.
    auto missing = Ref<IFile>::Adopt(CreateFileFromPath(dir.Path16("missing").c_str()));
    EXPECT_FALSE(archive->AddFile(u"a", missing.Get()));
    EXPECT_FALSE(archive->Contains(u"a"));
}

TEST(ArchiveFile, EntryStreamsHaveTheirOwnPositions) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(archive.Get(), u"a", "abcdef", storage);
    IFile* entry = archive->GetFile(u"a");
    // Two streams on one entry each start at byte 0 and advance on their own.
    auto first = Ref<IInputStream>::Adopt(entry->OpenInputStream());
    auto second = Ref<IInputStream>::Adopt(entry->OpenInputStream());
    EXPECT_EQ(first->ReadByte(), 'a');
    EXPECT_EQ(first->ReadByte(), 'b');
    EXPECT_EQ(second->ReadByte(), 'a');
    EXPECT_EQ(first->ReadByte(), 'c');
}

TEST(ArchiveLoader, ReadsBackASavedArchiveFromAFile) {
    test::TempDir dir;
    dir.Write("one.txt", "first file");
    // two.txt holds 8 bytes: a two-byte character, CR LF and "line".
    dir.Write("two.txt", "\x82\xA0\r\nline");
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    for (const char* name : {"one.txt", "two.txt"}) {
        auto source = Ref<IFile>::Adopt(CreateFileFromPath(dir.Path16(name).c_str()));
        // Names go under data/ with a slash; lookups below use either separator.
        ASSERT_TRUE(archive->AddFile((u"data/" + test::TempDir::Widen(name)).c_str(), source.Get()));
    }
    const std::u16string path = dir.Path16("game.arc");
    // Saving to a path and loading from one go through real files, unlike the in-memory tests.
    ASSERT_TRUE(Ref<IArchiveFileSaver>::Adopt(CreateArchiveFileSaver())->Save(path.c_str(), archive.Get()));

    auto loader = Ref<IArchiveFileLoader>::Adopt(CreateArchiveFileLoader());
    auto loaded = Ref<IArchiveFile>::Adopt(loader->Load(path.c_str()));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetCount(), 2u);
    EXPECT_EQ(ReadAll(loaded->GetFile(u"data\\one.txt")), "first file");
    IFile* two = loaded->GetFile(u"data/two.txt");
    // GetSize gives the stored byte count, not the character count.
    EXPECT_EQ(two->GetSize(), 8u);
    // With no encoder passed, the reader turns the first two bytes into one character and CR LF
    // into a single '\n'.
    auto reader = Ref<IReader>::Adopt(two->OpenReader(nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->ReadChar(), 0x3042);
    EXPECT_EQ(reader->ReadChar(), '\n');
    // A missing file and a null path both give null rather than an empty archive.
    EXPECT_EQ(loader->Load(dir.Path16("missing.arc").c_str()), nullptr);
    EXPECT_EQ(loader->Load(static_cast<const char16_t*>(nullptr)), nullptr);
}

TEST(ArchiveLoader, BrokenArchivesGiveNullOrFewerEntries) {
    // Two records for 3 bytes "aaa" at 0 and 2 bytes "bb" at 3, so complete data is 5 bytes.
    const std::string a = Record(0, 3, u"a"), b = Record(3, 2, u"b");
    // The loader keeps each entry whose record was read whole and whose content lies inside the
    // input: a truncated directory keeps the records before the cut, 4 data bytes keep a but drop
    // b (which needs bytes 3 to 5), a count of 0xFFFFFFFF stops where records run out, and offsets
    // or sizes that would wrap past 2^32 drop the entry; only a short header or foreign first four
    // bytes give null.
    const struct {
        const char* label;
        std::string bytes;
        int entries;  // -1: null
    } cases[] = {
        {"shorter than a header", Header(0, 16).substr(0, 15), -1},
        {"foreign magic", "PK\x03\x04" + Header(0, 16).substr(4), -1},
        {"empty", Header(0, 16), 0},
        {"count 0xFFFFFFFF without records", Header(0xFFFFFFFF, 16), 0},
        {"count 0xFFFFFFFF with two records", Header(0xFFFFFFFF, 16 + 2 * 532) + a + b + "aaabb", 2},
        {"truncated directory", Header(3, 16) + a + b.substr(0, 531), 1},
        {"content past the end", Header(2, 16 + 2 * 532) + a + b + "aaab", 1},
        {"data offset past the end", Header(2, 0xFFFFFF00) + a + b + "aaabb", 0},
        {"offsets that wrap in 32 bits", Header(1, 16 + 532) + Record(0xFFFFFFF0, 4, u"w") + "wwww", 0},
        {"size that wraps in 32 bits", Header(1, 16 + 532) + Record(2, 0xFFFFFFFF, u"w") + "wwww", 0},
        {"same path twice", Header(2, 16 + 2 * 532) + a + Record(3, 2, u"a") + "aaabb", 1},
    };
    // Every kept entry must read back exactly its stated size, so no entry reaches past the input.
    for (const auto& c : cases) {
        MemoryArchive file{c.bytes};
        Ref<IArchiveFile> archive = file.Load();
        if (c.entries < 0) {
            EXPECT_FALSE(archive) << c.label;
            continue;
        }
        ASSERT_TRUE(archive) << c.label;
        EXPECT_EQ(archive->GetCount(), static_cast<uint32_t>(c.entries)) << c.label;
        for (uint32_t i = 0; i < archive->GetCount(); ++i) {
            IFile* entry = archive->GetFile(i);
            EXPECT_EQ(ReadAll(entry).size(), entry->GetSize()) << c.label;
        }
    }
    // With a repeated path the later record replaces the earlier, so "a" reads the 2 bytes "bb" at
    // offset 3.
    MemoryArchive lastWins{Header(2, 16 + 2 * 532) + a + Record(3, 2, u"a") + "aaabb"};
    EXPECT_EQ(ReadAll(lastWins.Load()->GetFile(u"a")), "bb");
}

// Counts the bytes read through it.
class CountingStream final : public IRandomAccessInputStream {
public:
    // Borrows source without taking a reference; the test's own Ref keeps the memory stream alive.
    explicit CountingStream(IRandomAccessInputStream* source) : source_(source) {}
    // The count starts at 1 for the test's own hold and Release never deletes, so the final count
    // shows whether the loader and its entry streams let go of every reference they took.
    int32_t AddRef() override { return ++count_; }
    int32_t Release() override { return --count_; }  // lives on the test's stack
    void Close() override {}
    bool IsClosed() override { return false; }
    bool IsOpen() override { return true; }
    // Skipped bytes are not counted, only bytes that Read or ReadByte return.
    uint32_t Skip(uint32_t count) override { return source_->Skip(count); }
    uint32_t Read(void* buffer, uint32_t count) override {
        const uint32_t read = source_->Read(buffer, count);
        bytesRead += read;
        return read;
    }
    int ReadByte() override {
        const int byte = source_->ReadByte();
        // ReadByte gives a negative value at the end, which adds nothing.
        bytesRead += byte >= 0;
        return byte;
    }
    bool Seek(uint32_t position) override { return source_->Seek(position); }
    uint32_t Tell() override { return source_->Tell(); }
    uint32_t GetSize() override { return source_->GetSize(); }

    uint64_t bytesRead = 0;

private:
    IRandomAccessInputStream* source_;
    int32_t count_ = 1;
};

TEST(ArchiveLoader, ReadsOnlyTheDirectoryUntilAnEntryIsRead) {
    const std::string content(100000, 'c');
    const std::string bytes = Header(2, 16 + 2 * 532) + Record(0, 50000, u"a") + Record(50000, 50000, u"b") + content;
    auto memory = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(bytes.data(), bytes.size()));
    CountingStream counting(memory.Get());
    {
        auto loader = Ref<IArchiveFileLoader>::Adopt(CreateArchiveFileLoader());
        auto archive = Ref<IArchiveFile>::Adopt(loader->Load(&counting));
        ASSERT_TRUE(archive);
        // After loading, only the 16-byte header and the two 532-byte records, 1080 bytes, have
        // been read.
        EXPECT_EQ(counting.bytesRead, 16u + 2 * 532);
        EXPECT_EQ(ReadAll(archive->GetFile(u"b")).size(), 50000u);
        // Reading b adds exactly its 50000 bytes, so a's content was never read.
        EXPECT_EQ(counting.bytesRead, 16u + 2 * 532 + 50000);
    }
    EXPECT_EQ(counting.Release(), 0);  // every window let go of the stream
}

TEST(ArchiveSaver, RefusesPathsThatDoNotFitTheField) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    // The 520-byte path field holds 260 units; a 259-unit path fits.
    const std::u16string longest(259, u'x');
    Add(archive.Get(), longest.c_str(), "ok", storage);
    const std::string saved = Save(archive.Get());
    // 16 header bytes, one 532-byte record and the 2 content bytes make 550.
    ASSERT_EQ(saved.size(), 16u + 532 + 2);
    MemoryArchive file{saved};
    EXPECT_TRUE(file.Load()->Contains(longest.c_str()));

    const std::u16string tooLong(260, u'x');
    // The 260-unit path is added beside the 259 one; saving then fails as a whole and Tell stays
    // 0, so nothing is written.
    Add(archive.Get(), tooLong.c_str(), "no", storage);
    EXPECT_EQ(Save(archive.Get(), false), "");
}

TEST(ArchiveSaver, ReportsFailedWritesAndNullArguments) {
    std::vector<std::string> storage;
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    Add(archive.Get(), u"a", std::string(100, 'a'), storage);
    // 600 bytes hold the header and record (548) but not the 100 content bytes, so the write runs
    // out and Save reports false.
    char block[600];
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, sizeof block));
    auto saver = Ref<IArchiveFileSaver>::Adopt(CreateArchiveFileSaver());
    EXPECT_FALSE(saver->Save(stream.Get(), archive.Get()));
    EXPECT_FALSE(saver->Save(static_cast<IOutputStream*>(nullptr), archive.Get()));
    EXPECT_FALSE(saver->Save(stream.Get(), nullptr));
}

TEST(ArchiveFileManager, HandsOutEntriesThatOutliveTheArchive) {
    std::vector<std::string> storage;
    IArchiveFile* archive = CreateArchiveFile();
    Add(archive, u"dir\\f.txt", "content", storage);
    EXPECT_EQ(CreateArchiveFileManager(nullptr), nullptr);
    IFileManager* manager = CreateArchiveFileManager(archive);
    // Release returns 1 because the manager holds its own reference to the archive.
    EXPECT_EQ(archive->Release(), 1);
    EXPECT_TRUE(manager->Exists(u"dir/f.txt"));
    // Only files exist; the directory part of a path is not an entry itself.
    EXPECT_FALSE(manager->Exists(u"dir"));
    EXPECT_EQ(manager->GetFile(u"Dir/f.txt"), nullptr);
    auto entry = Ref<IFile>::Adopt(manager->GetFile(u"dir/f.txt"));
    ASSERT_TRUE(entry);
    // The manager's last reference goes here, yet the entry it handed out still reads its content.
    EXPECT_EQ(manager->Release(), 0);
    EXPECT_EQ(ReadAll(entry.Get()), "content");
}

}  // namespace
}  // namespace vell
