/*
 * Checks the mixed file manager, which looks a path up across numbered slots 0 to 15 of other file
 * managers and serves the lowest-numbered slot that has a file there. ArchiveWith builds
 * single-entry archive managers over in-memory bytes, so the content strings are static to outlive
 * them; tests fill and empty slots, then watch which content's size comes back and how slot
 * references are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/temp_dir.h"
#include "vell/archive.h"
#include "vell/mixed_file_manager.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

// An archive manager holding one entry `path` whose content is `content`.
Ref<IFileManager> ArchiveWith(const char16_t* path, const std::string& content) {
    // The local archive Ref is dropped on return; the manager keeps its own reference.
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(content.data(), content.size()));
    // The stream reads content in place, so content must outlive the returned manager.
    archive->AddFile(path, stream.Get());
    return Ref<IFileManager>::Adopt(CreateArchiveFileManager(archive.Get()));
}

uint32_t SizeOf(IMixedFileManager* mixed, const char16_t* path) {
    auto file = Ref<IFile>::Adopt(mixed->GetFile(path));
    // A missing file gives 0, so the tests use non-empty contents to tell slots apart.
    return file ? file->GetSize() : 0;
}

TEST(MixedFileManager, EmptyManagerFindsNothing) {
    auto mixed = Ref<IMixedFileManager>::Adopt(CreateMixedFileManager());
    EXPECT_EQ(mixed->GetFile(u"a"), nullptr);
    EXPECT_FALSE(mixed->Exists(u"a"));
    EXPECT_EQ(mixed->GetFileManager(0), nullptr);
}

TEST(MixedFileManager, LowestFilledSlotWins) {
    static const std::string two = "22", five = "55555";
    auto mixed = Ref<IMixedFileManager>::Adopt(CreateMixedFileManager());
    auto slot5 = ArchiveWith(u"f", five);
    auto slot2 = ArchiveWith(u"f", two);
    EXPECT_TRUE(mixed->SetFileManager(5, slot5.Get()));
    // With only slot 5 filled, its 5-byte file is found.
    EXPECT_EQ(SizeOf(mixed.Get(), u"f"), 5u);
    EXPECT_TRUE(mixed->SetFileManager(2, slot2.Get()));
    // Slot 2 is lower, so its 2-byte file now wins.
    EXPECT_EQ(SizeOf(mixed.Get(), u"f"), 2u);
    EXPECT_TRUE(mixed->Exists(u"f"));
    EXPECT_EQ(mixed->GetFileManager(2), slot2.Get());
    EXPECT_EQ(mixed->GetFileManager(3), nullptr);
    EXPECT_TRUE(mixed->SetFileManager(2, nullptr));
    // Emptying slot 2 makes slot 5 visible again.
    EXPECT_EQ(SizeOf(mixed.Get(), u"f"), 5u);
}

TEST(MixedFileManager, SlotsHoldTheirOwnReferences) {
    auto mixed = Ref<IMixedFileManager>::Adopt(CreateMixedFileManager());
    IFileManager* manager = CreateFileManager();
    // Slot 16 is past the last slot, 15, so it is refused.
    EXPECT_FALSE(mixed->SetFileManager(16, manager));
    EXPECT_EQ(manager->AddRef(), 2);  // no reference taken
    EXPECT_EQ(manager->Release(), 1);
    EXPECT_EQ(mixed->GetFileManager(16), nullptr);
    EXPECT_TRUE(mixed->SetFileManager(15, manager));
    // Setting the same manager again takes no second reference.
    EXPECT_TRUE(mixed->SetFileManager(15, manager));
    EXPECT_EQ(manager->AddRef(), 3);  // the slot holds exactly one
    manager->Release();
    EXPECT_TRUE(mixed->SetFileManager(15, nullptr));
    EXPECT_EQ(manager->Release(), 0);  // emptying the slot let go of it
}

TEST(MixedFileManager, DirectoryPathsFallThroughToLaterSlots) {
    test::TempDir dir;
    dir.MakeDirectory("x");
    static const std::string content = "abc";
    auto mixed = Ref<IMixedFileManager>::Adopt(CreateMixedFileManager());
    auto directory = Ref<IFileManager>::Adopt(CreateDirectoryFileManager(dir.Path16().c_str()));
    ASSERT_TRUE(directory);
    auto archive = ArchiveWith(u"x", content);
    mixed->SetFileManager(0, directory.Get());
    mixed->SetFileManager(1, archive.Get());
    // In slot 0, x is a directory rather than a file, so lookup goes on to slot 1 and finds the
    // archive's 3-byte file.
    EXPECT_EQ(SizeOf(mixed.Get(), u"x"), 3u);
}

}  // namespace
}  // namespace vell
