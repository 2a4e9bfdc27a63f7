/*
 * Tests the directory enumerator over temporary directories. An enumerator is created from a path
 * or an IFile and stays empty until Enumerate fills it. Each Enumerate call lists the directory
 * again through the optional filter and replaces the previous result. Names gathers the listed
 * names into a set, so the tests do not depend on listing order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/core/temp_dir.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

using Enumerator = Ref<IFileEnumerator>;

std::set<std::u16string> Names(IFileEnumerator* enumerator) {
    std::set<std::u16string> names;
    for (uint32_t i = 0; i < enumerator->GetCount(); ++i)
        names.insert(enumerator->GetFile(i)->GetName());
    return names;
}

class RejectAll : public IFileFilter {
public:
    // Drops every entry, to show that a filter can empty the list.
    bool Accept(IFile*) override { return false; }
};

class OnlyDirectories : public IFileFilter {
public:
    bool Accept(IFile* file) override { return file->IsDirectory(); }
};

TEST(FileEnumerator, ListsFilesDirectoriesAndHiddenEntriesWithoutDescending) {
    test::TempDir dir;
    dir.Write("a.txt", "");
    dir.Write(".hidden", "");
    dir.MakeDirectory("sub/deeper");
    auto enumerator = Enumerator::Adopt(CreateFileEnumerator(dir.Path16().c_str()));
    ASSERT_TRUE(enumerator);
    // Nothing is listed until Enumerate runs.
    EXPECT_EQ(enumerator->GetCount(), 0u);
    EXPECT_TRUE(enumerator->Enumerate(nullptr));
    // A null filter keeps every entry, the dot-file included, and sub is listed without its deeper
    // child.
    EXPECT_EQ(Names(enumerator.Get()), (std::set<std::u16string>{u"a.txt", u".hidden", u"sub"}));
    EXPECT_EQ(enumerator->GetFile(3), nullptr);
    const std::u16string path = enumerator->GetFile(0)->GetPath();
    // Paths come back in the engine form, with no forward slashes.
    EXPECT_EQ(path.find(u'/'), std::u16string::npos);

    EXPECT_TRUE(enumerator->Enumerate(nullptr));
    // Listing again replaces the result instead of appending to it, so the count stays at three.
    EXPECT_EQ(enumerator->GetCount(), 3u);
}

TEST(FileEnumerator, FilterDecidesWhatIsKept) {
    test::TempDir dir;
    dir.Write("a.txt", "");
    dir.MakeDirectory("sub");
    auto directory = Ref<IFile>::Adopt(CreateFileFromPath(dir.Path16().c_str()));
    auto enumerator = Enumerator::Adopt(CreateFileEnumerator(directory.Get()));
    ASSERT_TRUE(enumerator);
    RejectAll none;
    EXPECT_TRUE(enumerator->Enumerate(&none));
    EXPECT_EQ(enumerator->GetCount(), 0u);
    OnlyDirectories directories;
    // This call starts afresh, not from the first filter's empty result.
    EXPECT_TRUE(enumerator->Enumerate(&directories));
    EXPECT_EQ(Names(enumerator.Get()), std::set<std::u16string>{u"sub"});
}

TEST(FileEnumerator, EmptyDirectoryListsNothing) {
    test::TempDir dir;
    auto enumerator = Enumerator::Adopt(CreateFileEnumerator(dir.Path16().c_str()));
    ASSERT_TRUE(enumerator);
    EXPECT_TRUE(enumerator->Enumerate(nullptr));
    EXPECT_EQ(enumerator->GetCount(), 0u);
}

TEST(FileEnumerator, OnlyExistingDirectoriesCanBeListed) {
    test::TempDir dir;
    dir.Write("plain", "");
    // Plain files, missing paths and both null forms are refused at creation.
    EXPECT_EQ(CreateFileEnumerator(dir.Path16("plain").c_str()), nullptr);
    EXPECT_EQ(CreateFileEnumerator(dir.Path16("missing").c_str()), nullptr);
    EXPECT_EQ(CreateFileEnumerator(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(CreateFileEnumerator(static_cast<IFile*>(nullptr)), nullptr);
}

TEST(FileEnumerator, ListWhoseDirectoryVanishedIsEmpty) {
    test::TempDir dir;
    dir.MakeDirectory("gone");
    dir.Write("gone/a", "");
    auto enumerator = Enumerator::Adopt(CreateFileEnumerator(dir.Path16("gone").c_str()));
    EXPECT_TRUE(enumerator->Enumerate(nullptr));
    EXPECT_EQ(enumerator->GetCount(), 1u);
    std::filesystem::remove_all(dir.Path("gone"));
    // Once the directory is gone Enumerate fails, and the earlier list of one entry is cleared.
    EXPECT_FALSE(enumerator->Enumerate(nullptr));
    EXPECT_EQ(enumerator->GetCount(), 0u);
}

}  // namespace
}  // namespace vell
