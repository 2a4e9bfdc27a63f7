/*
 * Runs the built mosk-archive tool as a child process on folders and archives made in a temporary
 * folder, checking exit codes, messages and written files. Packing and then extracting must give
 * back the same bytes, and packing must be repeatable. Pack must refuse what an archive cannot
 * hold, extract must not leave the target folder or follow links, and verify must report damage.
 * Archives with entry paths pack would never produce are written through the archive library
 * directly.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/core/temp_dir.h"
#include "vell/archive.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

struct ToolRun {
    int status;
    std::string output;  // standard output and error together
};

// Runs the tool through the shell with standard error folded into the output and reads until the
// pipe closes. It gives the exit code, or -1 if the tool did not exit normally.
ToolRun Tool(const std::string& arguments) {
    std::FILE* pipe = popen((std::string(MOSK_ARCHIVE) + " " + arguments + " 2>&1").c_str(), "r");
    ToolRun run{-1, {}};
    char piece[256];
    while (size_t n = std::fread(piece, 1, sizeof piece, pipe)) run.output.append(piece, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes make the shell pass a path with spaces or other special characters as one
// argument.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A small game folder: nested, empty and binary files and a non-ASCII name.
void MakeGameFolder(const test::TempDir& dir) {
    dir.MakeDirectory("game/img/ui");
    // An empty folder gives no entry, which is why only five files come back after extracting.
    dir.MakeDirectory("game/empty-folder");
    dir.Write("game/start.nut", "print(\"hi\");\n");
    // The length is given explicitly because the content holds zero bytes that would end a C
    // string.
    dir.Write("game/img/ui/button.png", std::string("\x89PNG\r\n\x1A\n\0\0\xFF", 11));
    dir.Write("game/img/nothing", "");
    dir.Write("game/日本語.txt", "\x93\xFA\x96\x7B");
    std::string big(300000, '\0');
    // 300000 bytes of a fixed, varying pattern, larger than one 64 KiB piece of the tool's copy
    // loop.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 >> 3);
    dir.Write("game/img/big.bin", big);
}

TEST(MoskArchive, PackThenExtractGivesIdenticalFiles) {
    test::TempDir dir;
    MakeGameFolder(dir);
    const ToolRun pack = Tool("pack " + Quoted(dir.Path("game")) + " " + Quoted(dir.Path("game.arc")));
    ASSERT_EQ(pack.status, 0) << pack.output;
    const ToolRun extract = Tool("extract " + Quoted(dir.Path("game.arc")) + " " + Quoted(dir.Path("out")));
    ASSERT_EQ(extract.status, 0) << extract.output;
    for (const char* name : {"start.nut", "img/ui/button.png", "img/nothing", "日本語.txt", "img/big.bin"}) {
        EXPECT_EQ(dir.Read(std::string("out/") + name), dir.Read(std::string("game/") + name)) << name;
    }
    size_t files = 0;
    // Counts only regular files, so the folders created by the extraction are not counted.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path("out")))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 5u);
    const ToolRun verify = Tool("verify " + Quoted(dir.Path("game.arc")));
    EXPECT_EQ(verify.status, 0) << verify.output;
}

TEST(MoskArchive, SameFolderGivesSameBytesAndListsInPathOrder) {
    test::TempDir dir;
    MakeGameFolder(dir);
    ASSERT_EQ(Tool("pack " + Quoted(dir.Path("game")) + " " + Quoted(dir.Path("a.arc"))).status, 0);
    // Touching a file between the two packs, and giving the second folder with a trailing slash,
    // shows that the output depends neither on modification times nor on how the folder is named.
    std::filesystem::last_write_time(dir.Path("game/start.nut"), std::filesystem::file_time_type::clock::now());
    ASSERT_EQ(Tool("pack " + Quoted(dir.Path("game/")) + " " + Quoted(dir.Path("b.arc"))).status, 0);
    EXPECT_EQ(dir.Read("a.arc"), dir.Read("b.arc"));
    const ToolRun list = Tool("list " + Quoted(dir.Path("a.arc")));
    EXPECT_EQ(list.status, 0);
    // Sizes are right-aligned in ten columns and paths use backslashes, sorted by path.
    EXPECT_EQ(list.output,
              "    300000  img\\big.bin\n"
              "         0  img\\nothing\n"
              "        11  img\\ui\\button.png\n"
              "        13  start.nut\n"
              "         4  日本語.txt\n");
}

TEST(MoskArchive, ArchiveInsideTheFolderDoesNotPackItself) {
    test::TempDir dir;
    dir.MakeDirectory("game");
    dir.Write("game/a.txt", "a");
    dir.Write("game/game.arc", "old archive");
    // The old archive inside the folder is the target itself, so it is skipped rather than packed
    // into the new archive.
    ASSERT_EQ(Tool("pack " + Quoted(dir.Path("game")) + " " + Quoted(dir.Path("game/game.arc"))).status, 0);
    const ToolRun list = Tool("list " + Quoted(dir.Path("game/game.arc")));
    EXPECT_EQ(list.output, "         1  a.txt\n");
}

TEST(MoskArchive, PackRefusesWhatAnArchiveCannotHold) {
    test::TempDir dir;
    // 199 + 1 + 60 units: one more than the field holds.
    const std::string deep = std::string(199, 'd') + "/" + std::string(60, 'f');
    dir.MakeDirectory("long/" + std::string(199, 'd'));
    dir.Write("long/" + deep, "x");
    dir.MakeDirectory("special");
    // A named pipe is neither a folder nor a regular file, so pack must refuse it.
    ASSERT_EQ(mkfifo(dir.Path("special/pipe").c_str(), 0600), 0);
    struct Case {
        std::string folder;
        std::string named;  // the file the message must name
    } cases[] = {
        {"long", deep},
        {"special", "special/pipe"},
        {"missing", "missing"},
    };
    for (const Case& c : cases) {
        const ToolRun pack = Tool("pack " + Quoted(dir.Path(c.folder)) + " " + Quoted(dir.Path("x.arc")));
        // Each refusal exits with 1, names the offending path and leaves no archive behind.
        EXPECT_EQ(pack.status, 1) << c.folder;
        EXPECT_NE(pack.output.find(c.named), std::string::npos) << pack.output;
        EXPECT_FALSE(std::filesystem::exists(dir.Path("x.arc")));
    }
    // The long case is run again to check that the message gives the measured length.
    const ToolRun exact = Tool("pack " + Quoted(dir.Path("long")) + " " + Quoted(dir.Path("x.arc")));
    EXPECT_NE(exact.output.find("260 UTF-16 units"), std::string::npos) << exact.output;
}

// Writes an archive holding one entry under `path`.
void WriteArchive(const std::u16string& archivePath, const char16_t* path) {
    // Only the four letters are stored, without the terminating zero.
    static const char content[] = "evil";
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(content, 4));
    // The library is used directly because the pack command would never produce these entry paths.
    ASSERT_TRUE(archive->AddFile(path, stream.Get()));
    auto saver = Ref<IArchiveFileSaver>::Adopt(CreateArchiveFileSaver());
    ASSERT_TRUE(saver->Save(archivePath.c_str(), archive.Get()));
}

TEST(MoskArchive, ExtractRefusesPathsThatLeaveTheFolder) {
    // Parent steps, a leading separator, a doubled separator, a lone dot and a trailing separator
    // each name something other than a plain file below the target.
    for (const char16_t* path : {u"..\\evil", u"a\\..\\..\\evil", u"\\evil", u"a\\\\evil", u".", u"a\\"}) {
        test::TempDir dir;
        WriteArchive(dir.Path16("bad.arc"), path);
        const ToolRun extract = Tool("extract " + Quoted(dir.Path("bad.arc")) + " " + Quoted(dir.Path("out/inner")));
        EXPECT_EQ(extract.status, 1) << extract.output;
        EXPECT_NE(extract.output.find("nothing extracted"), std::string::npos) << extract.output;
        // Not even the target folder may be created, since every path is checked before anything
        // is written.
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out")));
    }
}

TEST(MoskArchive, ExtractDoesNotWriteThroughLinks) {
    test::TempDir dir;
    WriteArchive(dir.Path16("a.arc"), u"link\\file");
    dir.MakeDirectory("out");
    dir.MakeDirectory("elsewhere");
    // out/link points to elsewhere, so writing link\file below out would land inside elsewhere.
    std::filesystem::create_directory_symlink(dir.Path("elsewhere"), dir.Path("out/link"));
    const ToolRun extract = Tool("extract " + Quoted(dir.Path("a.arc")) + " " + Quoted(dir.Path("out")));
    EXPECT_EQ(extract.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("elsewhere/file")));
}

TEST(MoskArchive, VerifyReportsEntriesTheLoaderWouldDrop) {
    test::TempDir dir;
    MakeGameFolder(dir);
    ASSERT_EQ(Tool("pack " + Quoted(dir.Path("game")) + " " + Quoted(dir.Path("game.arc"))).status, 0);
    // The test expects that cutting the last byte damages only the content of 日本語.txt, and that
    // verify reports this content as running past the end.
    std::filesystem::resize_file(dir.Path("game.arc"), std::filesystem::file_size(dir.Path("game.arc")) - 1);
    const ToolRun verify = Tool("verify " + Quoted(dir.Path("game.arc")));
    EXPECT_EQ(verify.status, 1);
    EXPECT_NE(verify.output.find("日本語.txt"), std::string::npos) << verify.output;
    EXPECT_NE(verify.output.find("past the end"), std::string::npos) << verify.output;
    // The damaged archive still lists the entries that remain readable.
    const ToolRun list = Tool("list " + Quoted(dir.Path("game.arc")));
    EXPECT_EQ(list.status, 0);
    // The loader drops the damaged entry, so list still succeeds but leaves that entry out.
    EXPECT_EQ(list.output.find("日本語.txt"), std::string::npos);

    // Shrinks the file much further. The test expects verify to find that the entry directory
    // itself ends early.
    std::filesystem::resize_file(dir.Path("game.arc"), 16 + 532 * 2 + 100);
    const ToolRun truncated = Tool("verify " + Quoted(dir.Path("game.arc")));
    EXPECT_EQ(truncated.status, 1);
    EXPECT_NE(truncated.output.find("truncated"), std::string::npos) << truncated.output;
}

TEST(MoskArchive, BadCommandLinesAndInputsFail) {
    test::TempDir dir;
    dir.Write("text.txt", "not an archive at all");
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"unpack x y", 2},
        {"list", 2},
        {"list " + Quoted(dir.Path("missing.arc")), 1},
        {"list " + Quoted(dir.Path("text.txt")), 1},
        {"verify " + Quoted(dir.Path()), 1},
        {"extract " + Quoted(dir.Path("text.txt")) + " " + Quoted(dir.Path("out")), 1},
        {"pack " + Quoted(dir.Path("text.txt")) + " " + Quoted(dir.Path("x.arc")), 1},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.arguments);
        // Usage errors exit with 2 and failures with 1, and every case must print some message.
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_FALSE(run.output.empty()) << c.arguments;
    }
}

}  // namespace
}  // namespace vell
