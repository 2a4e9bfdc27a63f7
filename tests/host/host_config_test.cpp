/*
 * Tests LoadConfig, which reads config.xml from the current directory into a HostConfig. A missing
 * or malformed file leaves the defaults of 640 x 480 at 60 fps with an empty title; otherwise
 * title, fps and screen size come from any root element. The file manager is built from the
 * <files> entries. The fixture switches into a temporary folder for each test and back afterwards,
 * writes XML and archives there, and probes the resulting file manager by looking names up. The
 * archive cases pin down when the plain-directory manager in slot 0 is kept or replaced.
 */
#include "host/host_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/core/temp_dir.h"
#include "vell/archive.h"
#include "vell/file.h"

namespace brelt {
namespace {

using vell::Ref;

// Runs LoadConfig with the temporary folder as the current directory.
class HostConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous directory is saved first so TearDown can return to it; a failed getcwd
        // stops the test before chdir.
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }

    HostConfig Load(const std::string& xml) {
        // An empty string writes no file at all, which is how the missing-file case is produced.
        if (!xml.empty()) dir_.Write("config.xml", xml);
        HostConfig config;
        LoadConfig(config);
        return config;
    }

    // An archive holding `name` with the text "archive".
    void WriteArchive(const std::string& archiveName, const std::u16string& name) {
        auto archive = Ref<vell::IArchiveFile>::Adopt(vell::CreateArchiveFile());
        static const char kText[] = "archive";
        // The archived copy is 7 bytes while the plain both.txt written by the tests is 10, so
        // SizeOf tells which manager answered.
        auto content = Ref<vell::IRandomAccessInputStream>::Adopt(vell::CreateMemoryInputStream(kText, 7));
        ASSERT_TRUE(archive->AddFile(name.c_str(), content.Get()));
        auto saver = Ref<vell::IArchiveFileSaver>::Adopt(vell::CreateArchiveFileSaver());
        ASSERT_TRUE(saver->Save(dir_.Path16(archiveName).c_str(), archive.Get()));
    }

    static bool Finds(const HostConfig& config, const char16_t* name) {
        // The returned reference is adopted so it is released here; a null result means no manager
        // found the name.
        return Ref<vell::IFile>::Adopt(config.fileManager->GetFile(name)).Get() != nullptr;
    }
    static uint32_t SizeOf(const HostConfig& config, const char16_t* name) {
        auto file = Ref<vell::IFile>::Adopt(config.fileManager->GetFile(name));
        // Gives 0 for a missing file, which no test file has as its real size.
        return file ? file->GetSize() : 0;
    }

    vell::test::TempDir dir_;
    char previous_[4096];
};

TEST_F(HostConfigTest, MissingFileLeavesTheDefaults) {
    const HostConfig config = Load("");
    EXPECT_EQ(config.title, u"");
    EXPECT_EQ(config.width, 640);
    EXPECT_EQ(config.height, 480);
    EXPECT_EQ(config.fps, 60);
    ASSERT_TRUE(config.fileManager);
    dir_.Write("plain.txt", "x");
    EXPECT_TRUE(Finds(config, u"plain.txt"));
    // With no <files> section, only slot 0 exists.
    EXPECT_EQ(config.fileManager->GetFileManager(1), nullptr);
}

TEST_F(HostConfigTest, BrokenXmlLeavesTheDefaults) {
    // The root is never closed, so the parse fails and even the fps already present is not
    // applied.
    const HostConfig config = Load("<config><fps>30</fps>");
    EXPECT_EQ(config.fps, 60);
}

TEST_F(HostConfigTest, ReadsTitleFpsAndScreen) {
    const HostConfig config = Load(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><anything><title>My game</title><fps>30</fps>"
        "<screen><width>800</width><height>600</height></screen></anything>");
    EXPECT_EQ(config.title, u"My game");
    EXPECT_EQ(config.fps, 30);
    EXPECT_EQ(config.width, 800);
    EXPECT_EQ(config.height, 600);
}

TEST_F(HostConfigTest, ScreenNeedsBothWidthAndHeight) {
    // A width without a height is ignored, so both stay at their defaults.
    const HostConfig config = Load("<config><screen><width>800</width></screen></config>");
    EXPECT_EQ(config.width, 640);
    EXPECT_EQ(config.height, 480);
}

TEST_F(HostConfigTest, UnknownEntryFirstKeepsThePlainManagerAheadOfTheArchive) {
    WriteArchive("data.arc", u"both.txt");
    dir_.Write("both.txt", "plain text");
    WriteArchive("only.arc", u"archived.txt");
    const HostConfig config =
        Load("<config><files><something/><archive-access>data.arc</archive-access></files></config>");
    ASSERT_NE(config.fileManager->GetFileManager(0), nullptr);
    ASSERT_NE(config.fileManager->GetFileManager(1), nullptr);
    // 10 is the length of "plain text": with an unknown entry first, the plain manager stays in
    // slot 0 and answers before the archive in slot 1.
    EXPECT_EQ(SizeOf(config, u"both.txt"), 10u);
}

TEST_F(HostConfigTest, ArchiveFirstReplacesThePlainManager) {
    WriteArchive("data.arc", u"both.txt");
    dir_.Write("both.txt", "plain text");
    dir_.Write("plain.txt", "x");
    const HostConfig config = Load("<config><files><archive-access>data.arc</archive-access></files></config>");
    // 7 bytes means the archive answered; plain.txt then vanishing shows slot 0 no longer holds
    // the plain manager.
    EXPECT_EQ(SizeOf(config, u"both.txt"), 7u);
    EXPECT_FALSE(Finds(config, u"plain.txt"));
}

TEST_F(HostConfigTest, DirectoryEntryUsesItsOwnSpelling) {
    dir_.MakeDirectory("assets");
    dir_.Write("assets/image.txt", "x");
    const HostConfig misspelt = Load("<config><files><archive-access>missing.arc</archive-access>"
                                     "<dirctory-access>assets</dirctory-access></files></config>");
    // Only the element spelt dirctory-access is recognised, so assets/image.txt is found by its
    // bare name. With directory-access the entry is ignored.
    EXPECT_TRUE(Finds(misspelt, u"image.txt"));
    const HostConfig usual = Load("<config><files><archive-access>missing.arc</archive-access>"
                                  "<directory-access>assets</directory-access></files></config>");
    EXPECT_FALSE(Finds(usual, u"image.txt"));
}

TEST_F(HostConfigTest, EntryThatCannotBeMadeKeepsTheSlot) {
    dir_.Write("plain.txt", "x");
    // missing.arc cannot be opened, so slot 0 keeps the plain manager and plain.txt stays
    // reachable.
    const HostConfig config = Load("<config><files><archive-access>missing.arc</archive-access></files></config>");
    EXPECT_TRUE(Finds(config, u"plain.txt"));
}

}  // namespace
}  // namespace brelt
