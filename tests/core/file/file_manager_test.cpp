/*
 * Tests the two file managers. The plain manager resolves paths, relative ones against the current
 * directory, and hands out IFile objects only for existing regular files. The directory manager
 * resolves paths against a base directory given at creation. PathOf turns a null result into a
 * printable marker.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/file/path.h"
#include "tests/core/temp_dir.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

using Manager = Ref<IFileManager>;

std::u16string PathOf(IFile* file) { return file ? file->GetPath() : u"(null)"; }

TEST(FileManager, GivesExistingFilesOnly) {
    test::TempDir dir;
    dir.Write("x.txt", "");
    dir.MakeDirectory("sub");
    auto manager = Manager::Adopt(CreateFileManager());
    auto file = Ref<IFile>::Adopt(manager->GetFile(dir.Path16("x.txt").c_str()));
    ASSERT_TRUE(file);
    EXPECT_TRUE(manager->Exists(dir.Path16("x.txt").c_str()));
    // A directory exists on disk but is not a file to the manager, so Exists is false and GetFile
    // gives null.
    EXPECT_FALSE(manager->Exists(dir.Path16("sub").c_str()));
    EXPECT_EQ(manager->GetFile(dir.Path16("sub").c_str()), nullptr);
    EXPECT_FALSE(manager->Exists(dir.Path16("missing").c_str()));
    EXPECT_FALSE(manager->Exists(nullptr));
}

TEST(FileManager, RelativePathsStartAtTheCurrentDirectory) {
    test::TempDir dir;
    dir.Write("x.txt", "");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    auto file = Ref<IFile>::Adopt(Manager::Adopt(CreateFileManager())->GetFile(u"x.txt"));
    // The working directory is restored before the expectation runs, so a failed check cannot
    // leave later tests in the temporary directory.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(PathOf(file.Get()), ToEnginePath(dir.Path16("x.txt")));
}

TEST(DirectoryFileManager, FindsFilesBelowItsBaseWithEitherSeparator) {
    test::TempDir dir;
    dir.MakeDirectory("base/sub");
    dir.Write("base/sub/a.nut", "");
    dir.Write("x.txt", "");
    auto manager = Manager::Adopt(CreateDirectoryFileManager(dir.Path16("base").c_str()));
    ASSERT_TRUE(manager);
    const std::u16string expected = ToEnginePath(dir.Path16("base/sub/a.nut"));
    // Backslashes, forward slashes, a leading dot segment and a doubled separator all reach the
    // same file.
    for (const char16_t* path : {u"sub/a.nut", u"sub\\a.nut", u"./sub//a.nut"}) {
        auto file = Ref<IFile>::Adopt(manager->GetFile(path));
        EXPECT_EQ(PathOf(file.Get()), expected);
    }
    // ".." reaches the parent of the base.
    auto outside = Ref<IFile>::Adopt(manager->GetFile(u"../x.txt"));
    EXPECT_EQ(PathOf(outside.Get()), ToEnginePath(dir.Path16("x.txt")));
    // As with the plain manager, a directory below the base does not count as existing.
    EXPECT_FALSE(manager->Exists(u"sub"));
    EXPECT_FALSE(manager->Exists(u"missing.nut"));
    EXPECT_FALSE(manager->Exists(nullptr));
}

TEST(DirectoryFileManager, NeedsAnExistingDirectory) {
    test::TempDir dir;
    dir.Write("plain", "");
    // Only an existing directory can serve as the base; a plain file, a missing path or null gives
    // null.
    EXPECT_EQ(CreateDirectoryFileManager(dir.Path16("plain").c_str()), nullptr);
    EXPECT_EQ(CreateDirectoryFileManager(dir.Path16("missing").c_str()), nullptr);
    EXPECT_EQ(CreateDirectoryFileManager(nullptr), nullptr);
}

}  // namespace
}  // namespace vell
