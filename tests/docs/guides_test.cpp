// The guides' links lead somewhere and the runner's guide covers its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Guides, RelativeLinksNameExistingFiles) {
    // The pages are README.md at the source root plus every .md directly in docs, at least seven
    // in all.
    std::vector<fs::path> pages = {fs::path(MOSK_SOURCE_DIR) / "README.md"};
    for (const auto& entry : fs::directory_iterator(fs::path(MOSK_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    ASSERT_GE(pages.size(), 7u);
    for (const fs::path& page : pages) {
        const std::string text = ReadText(page);
        // Each "](" opens a link target, which is read up to the next ')'.
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
            const size_t end = text.find(')', at);
            if (end == std::string::npos) break;
            const std::string target = text.substr(at + 2, end - at - 2);
            // Only the part before '#' names a file, so "runner.md#frames" checks runner.md.
            const std::string file = target.substr(0, target.find('#'));
            // Web addresses and links within the page are not files.
            if (file.empty() || target.find(':') != std::string::npos) continue;
            // Targets resolve against the page's own directory.
            EXPECT_TRUE(fs::exists(page.parent_path() / file)) << page << ": " << target;
        }
    }
}

TEST(Guides, RunnerGuideCoversEveryOption) {
    GameDir game;
    // An unknown option makes the runner exit with status 2 and list its options on stderr. Each
    // "--name" found there must appear in the guide after a backtick.
    const RunResult run = game.Run("--no-such-option");
    EXPECT_EQ(run.status, 2);
    const std::string guide = ReadText(fs::path(MOSK_SOURCE_DIR) / "docs/runner.md");
    size_t options = 0;
    for (size_t at = run.err.find("--"); at != std::string::npos; at = run.err.find("--", at + 2), ++options) {
        // A name ends at the first character that is not a lower-case letter or hyphen. If there
        // is none, end is npos and substr takes the rest.
        const size_t end = run.err.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        const std::string option = run.err.substr(at, end - at);
        EXPECT_NE(guide.find("`" + option), std::string::npos) << option;
    }
    EXPECT_GE(options, 6u) << run.err;
}

}  // namespace
}  // namespace brelt::test
