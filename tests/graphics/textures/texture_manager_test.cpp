/*
 * Exercises a texture manager that reads an XML texture list, maps ids to picture paths and keeps
 * made textures in a size-limited cache that evicts the least recently used. It also covers the
 * manager loader, which caches whole managers per list path under its own limit. The fixture
 * writes blank BMPs of 100 x 30 and 200 x 50, plus one file with a bitmap-like start that cannot
 * be decoded. It then builds the manager on a texture loader that uses the default image loader.
 * Counting the device's CreateTexture calls shows when a texture was really made rather than
 * served from the cache.
 */
#include <gtest/gtest.h>

#include "tests/core/temp_dir.h"
#include "tests/graphics/renderer_fixture.h"
#include "vell/file.h"
#include "vell/image_loader.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"
#include "vell/texture_manager.h"

namespace vell::testing {
namespace {

// Texture lists and BMP pictures in a temporary directory, read through a
// texture loader on the recording device.
class TextureManagerTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        loader_ = Ref<ITextureLoader>::Adopt(CreateTextureLoader(renderer_.Get(), nullptr));
        manager_ = Ref<ITextureManager>::Adopt(CreateTextureManager(loader_.Get(), nullptr));
        ASSERT_TRUE(manager_);
        Picture("small.bmp", 100, 30);
        Picture("big.bmp", 200, 50);
        dir_.Write("broken.bmp", "BM not really");
    }

    void Picture(const std::string& name, int32_t width, int32_t height) {
        auto image = Ref<IImageBuffer>::Adopt(CreateImageBuffer(width, height, PIXELFORMAT_R8G8B8));
        auto saver = Ref<IImageSaver>::Adopt(CreateBitmapImageSaver());
        // Writes a blank picture of the given size as BMP; its pixel contents are never inspected
        // by the tests.
        ASSERT_TRUE(saver->Save(image.Get(), dir_.Path16(name).c_str()));
    }

    // A list whose entries are "id:file" ("id:" for no path element, ":file" for no id).
    std::u16string List(const std::string& name, const std::string& config, std::vector<std::string> entries) {
        std::string xml = "<list>" + config + "<textures>";
        for (const std::string& e : entries) {
            // Each entry is expected to hold a colon: "8:" gives id 8 with no path element, and
            // ":small.bmp" gives a texture without an id.
            const size_t colon = e.find(':');
            const std::string id = e.substr(0, colon);
            const std::string file = e.substr(colon + 1);
            xml += id.empty() ? "<texture>" : "<texture id=\"" + id + "\">";
            // An empty file name leaves the path element out instead of writing an empty one.
            if (!file.empty()) xml += "<path>" + dir_.Path(file) + "</path>";
            xml += "</texture>";
        }
        xml += "</textures></list>";
        dir_.Write(name, xml);
        return dir_.Path16(name);
    }

    // Each texture the device creates adds one recorded call; cache hits add none.
    size_t TexturesMade() const { return device_->Calls("CreateTexture").size(); }

    vell::test::TempDir dir_;
    Ref<ITextureLoader> loader_;
    Ref<ITextureManager> manager_;
};

TEST_F(TextureManagerTest, CacheEvictsTheLeastRecentlyUsedToMakeRoom) {
    // With no list loaded, the cache limit is the full 32-bit range.
    EXPECT_EQ(manager_->GetCacheSize(), 0xFFFFFFFFu);
    ASSERT_TRUE(manager_->Load(
        List("list.xml", "<config><cache-size>20000</cache-size></config>", {"1:small.bmp", "2:small.bmp"}).c_str()));
    EXPECT_EQ(manager_->GetCacheSize(), 20000u);

    auto first = Ref<ITexture>::Adopt(manager_->GetTexture(1));
    ASSERT_TRUE(first);
    // Usage is 100 × 30 × 4 = 12000 bytes, which matches the picture's own size in 4-byte texels
    // rather than its 128 × 32 storage.
    EXPECT_EQ(manager_->GetCacheUsage(), 12000u);
    auto again = Ref<ITexture>::Adopt(manager_->GetTexture(1));
    // The second request hits the cache: it returns the same object and makes no new device
    // texture.
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(TexturesMade(), 1u);

    auto second = Ref<ITexture>::Adopt(manager_->GetTexture(2));
    ASSERT_TRUE(second);
    // Keeping both would need 24000 > 20000 bytes, so texture 1, the least recently used, is
    // evicted and usage stays at 12000.
    EXPECT_EQ(manager_->GetCacheUsage(), 12000u);
    auto reloaded = Ref<ITexture>::Adopt(manager_->GetTexture(1));
    // Texture 1 was evicted, so it is made again as the third creation and in turn evicts texture
    // 2.
    EXPECT_EQ(TexturesMade(), 3u);
    // The test still holds the first object, so the reload is a different texture.
    EXPECT_NE(reloaded.Get(), first.Get());
    EXPECT_EQ(manager_->GetCacheUsage(), 12000u);
    auto secondAgain = Ref<ITexture>::Adopt(manager_->GetTexture(2));
    // Texture 2 was evicted by that reload, so asking again makes a fourth.
    EXPECT_EQ(TexturesMade(), 4u);

    // Shrinking the limit to zero evicts everything.
    EXPECT_TRUE(manager_->SetCacheSize(0));
    EXPECT_EQ(manager_->GetCacheUsage(), 0u);
}

TEST_F(TextureManagerTest, AbsentIdsAndTexturesLargerThanTheCacheGiveNull) {
    ASSERT_TRUE(manager_->Load(
        List("list.xml", "<config><cache-size>1000</cache-size></config>", {"1:small.bmp", "7:broken.bmp", "8:"}).c_str()));
    EXPECT_EQ(manager_->GetTexture(2), nullptr);
    EXPECT_EQ(manager_->GetTexture(1), nullptr);  // loaded, not kept
    // The one creation is texture 1's; broken.bmp and the entry without a path never reach the
    // device.
    EXPECT_EQ(TexturesMade(), 1u);
    EXPECT_EQ(manager_->GetTexture(7), nullptr);  // does not decode
    EXPECT_EQ(manager_->GetTexture(8), nullptr);  // empty path
    // Nothing was kept, whichever way each request failed.
    EXPECT_EQ(manager_->GetCacheUsage(), 0u);
}

TEST_F(TextureManagerTest, LaterEntryWithTheSameIdWinsAndEntriesWithoutIdAreSkipped) {
    // Entries are read in order, so the second id 3 replaces the first, and the entry without an
    // id must not turn into id 0.
    ASSERT_TRUE(manager_->Load(List("list.xml", "", {"3:small.bmp", ":small.bmp", "3:big.bmp"}).c_str()));
    auto texture = Ref<ITexture>::Adopt(manager_->GetTexture(3));
    ASSERT_TRUE(texture);
    // 200 is big.bmp's width, which shows the later entry won.
    EXPECT_EQ(texture->GetSize().width, 200);
    EXPECT_EQ(manager_->GetTexture(0), nullptr);
}

TEST_F(TextureManagerTest, UnreadableListsFailAndLeaveTheManagerEmpty) {
    ASSERT_TRUE(manager_->Load(List("good.xml", "", {"1:small.bmp"}).c_str()));
    dir_.Write("text.xml", "this is not XML <<");
    dir_.Write("truncated.xml", "<list><textures><texture id=\"1\">");
    // The bad lists are a missing file, non-XML text, unterminated XML, and the directory itself
    // given as a list.
    const std::u16string lists[] = {dir_.Path16("missing.xml"), dir_.Path16("text.xml"), dir_.Path16("truncated.xml"),
                                    dir_.Path16("")};
    for (const std::u16string& path : lists) {
        // A good list is reloaded and its texture cached before each attempt, so each failure can
        // be seen clearing them.
        ASSERT_TRUE(manager_->Load(dir_.Path16("good.xml").c_str()));
        Ref<ITexture>::Adopt(manager_->GetTexture(1));
        // A failed Load empties the cache and drops the earlier list's ids rather than keeping the
        // previous state.
        EXPECT_FALSE(manager_->Load(path.c_str()));
        EXPECT_EQ(manager_->GetCacheUsage(), 0u);
        EXPECT_EQ(manager_->GetTexture(1), nullptr);
    }
    EXPECT_FALSE(manager_->Load(nullptr));
    dir_.Write("bare.xml", "<list/>");
    // A list with neither config nor textures is still accepted and gives an empty manager.
    EXPECT_TRUE(manager_->Load(dir_.Path16("bare.xml").c_str()));
}

TEST_F(TextureManagerTest, ManagerNeedsALoaderAndRefusesNullParts) {
    EXPECT_EQ(CreateTextureManager(nullptr, nullptr), nullptr);
    // The manager loader likewise needs a texture loader.
    EXPECT_EQ(CreateTextureManagerLoader(nullptr, nullptr), nullptr);
    EXPECT_FALSE(manager_->SetFileManager(nullptr));
    EXPECT_FALSE(manager_->SetTextureLoader(nullptr));
    // A null file manager at creation is replaced by a default, and the refused setters keep the
    // current parts.
    EXPECT_NE(manager_->GetFileManager(), nullptr);
    EXPECT_EQ(manager_->GetTextureLoader(), loader_.Get());
}

TEST_F(TextureManagerTest, ManagerLoaderKeepsOneManagerPerListPath) {
    auto managers = Ref<ITextureManagerLoader>::Adopt(CreateTextureManagerLoader(loader_.Get(), nullptr));
    ASSERT_TRUE(managers);
    // The default limit of 33554432 is 32 × 1024 × 1024 bytes.
    EXPECT_EQ(managers->GetCacheSize(), 33554432u);
    const std::u16string a = List("a.xml", "", {"1:small.bmp"});
    const std::u16string b = List("b.xml", "", {"1:big.bmp"});
    auto first = Ref<ITextureManager>::Adopt(managers->Load(a.c_str()));
    auto again = Ref<ITextureManager>::Adopt(managers->Load(a.c_str()));
    ASSERT_TRUE(first);
    // The same list path returns the same cached manager.
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_EQ(managers->Load(dir_.Path16("missing.xml").c_str()), nullptr);
    EXPECT_EQ(managers->Load(nullptr), nullptr);

    // Textures loaded through a cached manager count at the next insertion.
    Ref<ITexture>::Adopt(first->GetTexture(1));
    // The manager loader's usage includes the 12000 bytes held by list a's cached manager.
    EXPECT_EQ(managers->GetCacheUsage(), 12000u);
    ASSERT_TRUE(managers->SetCacheSize(10000));
    // A 10000 limit is below list a's 12000, so that manager is evicted.
    EXPECT_EQ(managers->GetCacheUsage(), 0u);
    // List a is no longer cached, so Load builds a new manager, which then makes texture 1 again.
    auto fresh = Ref<ITextureManager>::Adopt(managers->Load(a.c_str()));
    Ref<ITexture>::Adopt(fresh->GetTexture(1));
    auto other = Ref<ITextureManager>::Adopt(managers->Load(b.c_str()));
    ASSERT_TRUE(other);
    EXPECT_EQ(managers->GetCacheUsage(), 0u);  // list a went to make room
    EXPECT_EQ(first->GetCacheUsage(), 12000u);  // its holder keeps it alive
    // Clear drops every cached manager.
    managers->Clear();
    EXPECT_EQ(managers->GetCacheUsage(), 0u);
}

}  // namespace
}  // namespace vell::testing
