/*
 * Tests the path helpers: lexical resolution into the absolute backslash engine form, splitting
 * into directory, name and extension, and conversion between engine and system forms.
 */
#include "core/file/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/core/temp_dir.h"

namespace vell {
namespace {

TEST(Path, ResolvesDotsLexicallyIntoTheEngineForm) {
    struct Case { const char16_t* path; const char16_t* full; };
    // Dots and repeated separators are resolved without touching the disk: ".." above the root
    // stays at the root, a trailing separator is dropped, and an empty path stays empty.
    const Case cases[] = {
        {u"/a/b/../c", u"\\a\\c"},
        {u"\\a\\.\\b\\", u"\\a\\b"},
        {u"/a//b/./../../c.txt", u"\\c.txt"},
        {u"/../..", u"\\"},
        {u"/missing/dir/../file", u"\\missing\\file"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveFullPath(c.path), c.full) << ToSystemPath(c.path);
}

TEST(Path, RelativePathsResolveAgainstTheCurrentDirectory) {
    test::TempDir dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const std::u16string resolved = ResolveFullPath(u"sub/../x\\y");
    ASSERT_EQ(chdir(previous), 0);
    // The backslash in the input is a separator too, so "x\\y" ends up as the directory x holding
    // y.
    EXPECT_EQ(ToSystemPath(resolved), dir.Path("x/y"));
}

TEST(Path, SplitsDirectoryNameAndExtensionOfTheWholePath) {
    struct Case { const char16_t* path; const char16_t* directory; const char16_t* name; const char16_t* extension; };
    // The extension follows the last dot of the whole path, even one inside the directory part,
    // and a path at the root has an empty directory.
    const Case cases[] = {
        {u"\\a\\b.txt", u"\\a", u"b.txt", u"txt"},
        {u"\\a\\dir.old\\readme", u"\\a\\dir.old", u"readme", u"old\\readme"},
        {u"\\a\\readme", u"\\a", u"readme", u""},
        {u"entry.nut", u"", u"entry.nut", u"nut"},
        {u"\\x.tar.gz", u"", u"x.tar.gz", u"gz"},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

TEST(Path, ConvertsBetweenEngineAndSystemForms) {
    // Unlike ResolveFullPath, this conversion keeps a trailing separator.
    EXPECT_EQ(ToEnginePath(u"a/b\\c/"), u"a\\b\\c\\");
    // The system form uses forward slashes and encodes the name as UTF-8.
    EXPECT_EQ(ToSystemPath(u"\\tmp\\\x65E5.txt"), "/tmp/\xE6\x97\xA5.txt");
    // An unpaired surrogate has no system form.
    EXPECT_EQ(ToSystemPath(u"\\tmp\\\xD800"), "");
}

}  // namespace
}  // namespace vell
