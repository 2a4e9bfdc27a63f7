/*
 * Tests IFile objects made from paths: normalising to the absolute backslash form, the existence,
 * type and hidden flags, read-only checks, opening streams, readers and writers, deletion, and
 * creation relative to a directory. The flags are read when the object is created, so several
 * tests make a fresh object to see a change on disk. AsOrdinaryUser makes the read-only test give
 * the same result when the suite runs as root.
 */
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/file/path.h"
#include "tests/core/temp_dir.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

using FileRef = Ref<IFile>;

FileRef FileAt(const std::u16string& path) { return FileRef::Adopt(CreateFileFromPath(path.c_str())); }

// Builds expected values in the form GetPath returns.
std::u16string Backslashed(std::u16string path) { return ToEnginePath(std::move(path)); }

// Root may write anything; file checks made inside this scope are made as
// an ordinary user would see them.
class AsOrdinaryUser {
public:
    // setfsuid changes only the uid used for file-system permission checks, and it is called only
    // when running as root; the destructor sets it back to 0.
    AsOrdinaryUser() : root_(geteuid() == 0) {
        if (root_) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (root_) setfsuid(0);
    }

private:
    bool root_;
};

TEST(File, MissingPathIsAFileThatDoesNotExist) {
    test::TempDir dir;
    auto file = FileAt(dir.Path16("new.txt"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Exists());
    // A path that does not exist still counts as a file, not a directory, with size 0.
    EXPECT_TRUE(file->IsFile());
    EXPECT_FALSE(file->IsDirectory());
    EXPECT_EQ(file->GetSize(), 0u);
    EXPECT_EQ(file->OpenRandomAccessInputStream(), nullptr);
    EXPECT_EQ(file->OpenReader(nullptr), nullptr);
    EXPECT_FALSE(file->Delete());
    // Opening a random-access output stream creates the file, and Reset releases the stream.
    auto out = Ref<IRandomAccessOutputStream>::Adopt(file->OpenRandomAccessOutputStream());
    ASSERT_TRUE(out);
    out.Reset();
    // A new object sees the created file.
    EXPECT_TRUE(FileAt(dir.Path16("new.txt"))->Exists());
    // The flags are a snapshot.
    EXPECT_FALSE(file->Exists());
}

TEST(File, PathsComeBackAbsoluteWithBackslashes) {
    test::TempDir dir;
    dir.MakeDirectory("dir.old");
    dir.Write("dir.old/readme", "12345");
    auto file = FileAt(dir.Path16("dir.old/../dir.old/./readme"));
    EXPECT_EQ(std::u16string(file->GetPath()), Backslashed(dir.Path16("dir.old/readme")));
    EXPECT_EQ(std::u16string(file->GetDirectory()), Backslashed(dir.Path16("dir.old")));
    EXPECT_EQ(std::u16string(file->GetName()), u"readme");
    // The extension is taken after the last dot in the whole path, so the dot in the directory
    // name gives "old\\readme".
    EXPECT_EQ(std::u16string(file->GetExtension()), u"old\\readme");
    EXPECT_TRUE(file->Exists());
    EXPECT_TRUE(file->IsFile());
    EXPECT_FALSE(file->IsHidden());
    EXPECT_EQ(file->GetSize(), 5u);
    // A path already in backslash form is accepted as input too.
    EXPECT_EQ(std::u16string(FileAt(Backslashed(dir.Path16("b.txt")))->GetExtension()), u"txt");
}

TEST(File, HiddenMeansALeadingDot) {
    test::TempDir dir;
    dir.Write(".config", "");
    EXPECT_TRUE(FileAt(dir.Path16(".config"))->IsHidden());
    EXPECT_FALSE(FileAt(dir.Path16("config"))->IsHidden());
}

TEST(File, ReadOnlyFilesAndDirectoriesRefuseWriting) {
    test::TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    dir.Write("locked.txt", "keep");
    chmod(dir.Path("locked.txt").c_str(), 0444);
    dir.MakeDirectory("sub");
    FileRef locked, sub;
    {
        // Both objects are created as an ordinary user would see them, so their flags reflect the
        // 0444 mode even under root, and those flags hold after the scope ends.
        AsOrdinaryUser user;
        locked = FileAt(dir.Path16("locked.txt"));
        sub = FileAt(dir.Path16("sub"));
    }
    EXPECT_TRUE(locked->IsReadOnly());
    EXPECT_EQ(locked->OpenOutputStream(), nullptr);
    EXPECT_EQ(locked->OpenRandomAccessOutputStream(), nullptr);
    EXPECT_EQ(locked->OpenWriter(nullptr), nullptr);
    // The refused opens left the file's content unchanged.
    EXPECT_EQ(dir.Read("locked.txt"), "keep");

    EXPECT_TRUE(sub->IsDirectory());
    EXPECT_FALSE(sub->IsFile());
    // A directory reports size 0 and opens no stream for reading or writing.
    EXPECT_EQ(sub->GetSize(), 0u);
    EXPECT_EQ(sub->OpenOutputStream(), nullptr);
    EXPECT_EQ(sub->OpenWriter(nullptr), nullptr);
    EXPECT_EQ(sub->OpenInputStream(), nullptr);
}

TEST(File, OpensStreamsReadersAndWriters) {
    test::TempDir dir;
    dir.Write("a.txt", "\x82\xA0z");
    auto file = FileAt(dir.Path16("a.txt"));
    auto in = Ref<IInputStream>::Adopt(file->OpenInputStream());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadByte(), 0x82);
    auto reader = Ref<IReader>::Adopt(file->OpenReader(nullptr));
    ASSERT_TRUE(reader);
    // With a null encoding the reader decodes the two leading bytes into one character.
    EXPECT_EQ(reader->ReadChar(), 0x3042);
    reader.Reset();
    // Both read handles are released before the writer opens the same file.
    in.Reset();

    auto writer = Ref<IWriter>::Adopt(file->OpenWriter(nullptr));
    ASSERT_TRUE(writer);
    writer->WriteString(u"\x65E5");
    writer.Reset();
    // The writer replaced the whole old content, the trailing z included, with the encoded
    // character.
    EXPECT_EQ(dir.Read("a.txt"), "\x93\xFA");
}

TEST(File, DeleteRemovesFilesAndEmptyDirectoriesOnly) {
    test::TempDir dir;
    dir.Write("f", "");
    dir.MakeDirectory("empty");
    dir.MakeDirectory("full/inner");
    auto file = FileAt(dir.Path16("f"));
    EXPECT_TRUE(file->Delete());
    // Delete succeeded, but this object still reports the flag read at creation, while a new
    // object shows the file is gone.
    EXPECT_TRUE(file->Exists());
    EXPECT_FALSE(FileAt(dir.Path16("f"))->Exists());
    EXPECT_TRUE(FileAt(dir.Path16("empty"))->Delete());
    // A directory with contents is not deleted, and its contents remain.
    EXPECT_FALSE(FileAt(dir.Path16("full"))->Delete());
    EXPECT_TRUE(FileAt(dir.Path16("full/inner"))->Exists());
}

TEST(File, ChildPathsNeedADirectory) {
    test::TempDir dir;
    dir.Write("plain", "");
    dir.Write("x.txt", "");
    auto base = FileAt(dir.Path16());
    // The relative part is resolved against the base lexically, so the missing sub directory still
    // cancels out with the "..".
    auto child = FileRef::Adopt(CreateFileFromPath(base.Get(), u"sub/../x.txt"));
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->Exists());
    EXPECT_EQ(std::u16string(child->GetPath()), Backslashed(dir.Path16("x.txt")));
    // A base that is a plain file or missing, and any null argument, each give null.
    EXPECT_EQ(CreateFileFromPath(FileAt(dir.Path16("plain")).Get(), u"x"), nullptr);
    EXPECT_EQ(CreateFileFromPath(FileAt(dir.Path16("missing")).Get(), u"x"), nullptr);
    EXPECT_EQ(CreateFileFromPath(base.Get(), nullptr), nullptr);
    EXPECT_EQ(CreateFileFromPath(nullptr, u"x"), nullptr);
    EXPECT_EQ(CreateFileFromPath(nullptr), nullptr);
}

TEST(File, UnresolvablePathGivesAnEmptyMissingFile) {
    // An empty path resolves to nothing but still yields an object, with empty path and name, that
    // can be neither written nor deleted.
    auto file = FileAt(u"");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Exists());
    EXPECT_EQ(std::u16string(file->GetPath()), u"");
    EXPECT_EQ(std::u16string(file->GetName()), u"");
    EXPECT_EQ(file->OpenOutputStream(), nullptr);
    EXPECT_FALSE(file->Delete());
}

}  // namespace
}  // namespace vell
