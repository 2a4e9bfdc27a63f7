/*
 * Tests sound managers and the manager loader. A sound manager reads an XML list mapping numbers
 * to sound files and caches the sounds it loads. The manager loader caches managers by list path.
 * SetUp writes three files whose content is their own name, so a voice's bytes show which file it
 * came from. The fake backend's voice count serves as the count of real loads. The tests cover
 * least-recently-used eviction, the list's parsing rules, capacity carried across lists, clearing
 * after a failed read, and the factories' null handling.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/temp_dir.h"
#include "fake_voice/fake_voice_fixture.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell {
namespace {

// Sound managers over a directory of sound lists and (scripted) sound files.
class SoundManagerTest : public test::FakeVoiceTest {
protected:
    // The order matters: the loader needs the device, and the manager needs both the loader and
    // the file manager.
    void SetUp() override {
        FakeVoiceTest::SetUp();
        device_ = MakeDevice();
        loader_ = Ref<ISoundLoader>::Adopt(CreateSoundLoader(device_.Get()));
        files_ = Ref<IFileManager>::Adopt(CreateDirectoryFileManager(dir_.Path16().c_str()));
        // Each file holds its own name, so 2.wav contains the five bytes "2.wav".
        for (const char* name : {"1.wav", "2.wav", "3.wav"}) dir_.Write(name, name);
        manager_ = Ref<ISoundManager>::Adopt(CreateSoundManager(loader_.Get(), files_.Get()));
    }

    // A list of sounds 1-3 (files 1.wav to 3.wav) after the given config.
    void WriteList(const std::string& name, const std::string& config, const std::string& extra = "") {
        // With a config of <config><cache-size>2</cache-size></config>, the text becomes <list>,
        // then the config, then <sounds> with ids 1 to 3, then any extra entries, then
        // </sounds></list>.
        std::string xml = "<list>" + config + "<sounds>";
        for (int n = 1; n <= 3; ++n)
            xml += "<sound id=\"" + std::to_string(n) + "\"><path>" + std::to_string(n) + ".wav</path></sound>";
        dir_.Write(name, xml + extra + "</sounds></list>");
    }

    // Each voice the backend creates is one real load, so a rise in this count means the sound was
    // not served from cache.
    size_t Loads() const { return fake_->voices.size(); }

    // Requests the numbers in turn, dropping each sound at once.
    void Request(std::initializer_list<int> numbers) {
        // The temporary reference is dropped at the end of the statement, so only the manager's
        // cache can keep the sound alive.
        for (int n : numbers) Ref<ISound>::Adopt(manager_->GetSound(n));
    }

    test::TempDir dir_;
    Ref<ISoundDevice> device_;
    Ref<ISoundLoader> loader_;
    Ref<IFileManager> files_;
    Ref<ISoundManager> manager_;
};

TEST_F(SoundManagerTest, CacheSizeTwoEvictsTheLeastRecentlyUsed) {
    struct Case {
        std::initializer_list<int> requests;
        int evicted;
        std::initializer_list<int> kept;
    };
    // Trace of the first case, {1,2,3}: sounds 1 and 2 fill the cache, so 3 evicts 1. Trace of the
    // second case, {1,2,1,3}: asking for 1 again makes 2 the least recent, so 3 evicts 2.
    const Case cases[] = {{{1, 2, 3}, 1, {2, 3}}, {{1, 2, 1, 3}, 2, {1, 3}}};
    WriteList("list.xml", "<config><cache-size>2</cache-size></config>");
    for (const Case& c : cases) {
        // The list is loaded again before each case runs.
        ASSERT_TRUE(manager_->Load(u"list.xml"));
        EXPECT_EQ(manager_->GetCacheSize(), 2u);
        Request(c.requests);
        EXPECT_EQ(manager_->GetCachedCount(), 2u);
        const size_t loads = Loads();
        // Asking for a kept sound must not load anything. These requests also refresh the kept
        // sounds' recency before the evicted one is requested.
        for (int kept : c.kept) Request({kept});
        EXPECT_EQ(Loads(), loads);
        Request({c.evicted});
        // Asking for the evicted sound must cause exactly one new load.
        EXPECT_EQ(Loads(), loads + 1) << "sound " << c.evicted << " was still cached";
    }
}

TEST_F(SoundManagerTest, TheSameNumberGivesTheSameSoundCountedOnce) {
    WriteList("list.xml", "");
    ASSERT_TRUE(manager_->Load(u"list.xml"));
    // A list with no cache-size reports the largest 32-bit value as its capacity.
    EXPECT_EQ(manager_->GetCacheSize(), 0xFFFFFFFFu);
    auto a = Ref<ISound>::Adopt(manager_->GetSound(2));
    auto b = Ref<ISound>::Adopt(manager_->GetSound(2));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(manager_->GetCachedCount(), 1u);
    // Number 4 is not defined in the list, so it gives null.
    EXPECT_EQ(manager_->GetSound(4), nullptr);
}

TEST_F(SoundManagerTest, DefinitionsFollowTheListsRules) {
    // This list also checks that element names are case-sensitive (<Volume> and <Sound> are
    // ignored) and that an unknown <x> element does not spoil its sound.
    dir_.Write("list.xml",
               "<list><sounds>"
               "<sound><path>1.wav</path></sound>"                             // no id: skipped
               "<sound id=\"5\"><volume>10</volume></sound>"                   // no path
               "<sound id=\"6\"><path>1.wav</path><volume>50</volume><pan>-20</pan></sound>"
               "<sound id=\"7\"><path>1.wav</path><volume>30</volume><volume>40</volume>"
               "<Volume>90</Volume><x>1</x></sound>"
               "<sound id=\"8\"><path>1.wav</path></sound>"
               "<sound id=\"8\"><path>2.wav</path><pan>15</pan></sound>"      // replaces the first 8
               "<Sound id=\"9\"><path>1.wav</path></Sound>"
               "</sounds></list>");
    ASSERT_TRUE(manager_->Load(u"list.xml"));
    // Sound 5 has no path, and sound 9 is written as <Sound>, so neither is defined.
    EXPECT_EQ(manager_->GetSound(5), nullptr);
    EXPECT_EQ(manager_->GetSound(9), nullptr);
    auto six = Ref<ISound>::Adopt(manager_->GetSound(6));
    ASSERT_TRUE(six);
    EXPECT_EQ(six->GetVolume(), 50);
    EXPECT_EQ(six->GetPan(), -20);
    auto seven = Ref<ISound>::Adopt(manager_->GetSound(7));
    // Of the two <volume> entries the later one, 40, wins, and <Volume>90 is never read.
    EXPECT_EQ(seven->GetVolume(), 40);
    auto eight = Ref<ISound>::Adopt(manager_->GetSound(8));
    EXPECT_EQ(eight->GetPan(), 15);
    // The second definition of 8 replaces the first entirely. Its volume is the default 100, and
    // its voice is built from 2.wav.
    EXPECT_EQ(eight->GetVolume(), 100);
    const FakeVoice& last = fake_->voices.back();
    EXPECT_EQ(std::string(static_cast<const char*>(last.data), last.size), "2.wav");
}

TEST_F(SoundManagerTest, AListWithoutCacheSizeKeepsTheCapacityInForce) {
    WriteList("sized.xml", "<config><cache-size>1</cache-size></config>");
    WriteList("plain.xml", "");
    ASSERT_TRUE(manager_->Load(u"sized.xml"));
    ASSERT_TRUE(manager_->Load(u"plain.xml"));
    // plain.xml has no cache-size, so the capacity of 1 from sized.xml stays in force, and
    // requesting 1 then 2 leaves a single cached sound.
    EXPECT_EQ(manager_->GetCacheSize(), 1u);
    Request({1, 2});
    EXPECT_EQ(manager_->GetCachedCount(), 1u);
}

TEST_F(SoundManagerTest, AListThatCannotBeReadLeavesTheManagerCleared) {
    WriteList("list.xml", "");
    // This list is cut off in the middle of an element, so it cannot be parsed.
    dir_.Write("broken.xml", "<list><sounds><sound id=\"1\">");
    ASSERT_TRUE(manager_->Load(u"list.xml"));
    auto held = Ref<ISound>::Adopt(manager_->GetSound(1));
    // A list that cannot be parsed and a list that does not exist must each clear the cache and
    // the old definitions. Number 2 was defined by list.xml, yet it now gives null.
    for (const char16_t* path : {u"broken.xml", u"missing.xml"}) {
        EXPECT_FALSE(manager_->Load(path));
        EXPECT_EQ(manager_->GetCachedCount(), 0u);
        EXPECT_EQ(manager_->GetSound(2), nullptr);
    }
    EXPECT_TRUE(held->IsLoaded());  // a caller's reference outlives the cache
}

TEST_F(SoundManagerTest, AFailedSoundGivesNullEveryTime) {
    // absent.wav was never written, so sound 4 cannot be loaded.
    WriteList("list.xml", "", "<sound id=\"4\"><path>absent.wav</path></sound>");
    ASSERT_TRUE(manager_->Load(u"list.xml"));
    EXPECT_EQ(manager_->GetSound(4), nullptr);
    // A failure is not remembered: once the backend accepts again, the same number loads.
    fake_->createResult = false;
    EXPECT_EQ(manager_->GetSound(1), nullptr);
    fake_->createResult = true;
    auto sound = Ref<ISound>::Adopt(manager_->GetSound(1));
    EXPECT_TRUE(sound);
}

TEST_F(SoundManagerTest, AZeroCacheStillHandsOverTheLoadedSound) {
    WriteList("list.xml", "<config><cache-size>0</cache-size></config>");
    ASSERT_TRUE(manager_->Load(u"list.xml"));
    auto a = Ref<ISound>::Adopt(manager_->GetSound(1));
    auto b = Ref<ISound>::Adopt(manager_->GetSound(1));
    ASSERT_TRUE(a && b);
    // With capacity 0 nothing is cached, so each request loads anew and hands over a separate
    // sound.
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(manager_->GetCachedCount(), 0u);
}

TEST_F(SoundManagerTest, FactoriesSubstituteTheDefaultFileManagerAndNeedALoader) {
    WriteList("list.xml", "");
    // When given a null file manager, the manager substitutes a default one. That default resolves
    // the full path given on the next line.
    auto manager = Ref<ISoundManager>::Adopt(CreateSoundManager(loader_.Get(), nullptr));
    ASSERT_TRUE(manager && manager->GetFileManager());
    EXPECT_EQ(manager->GetSoundLoader(), loader_.Get());
    ASSERT_TRUE(manager->Load(dir_.Path16("list.xml").c_str()));
    // Replacing the file manager with null is refused.
    EXPECT_FALSE(manager->SetFileManager(nullptr));
    EXPECT_EQ(CreateSoundManager(nullptr, files_.Get()), nullptr);
    EXPECT_EQ(CreateSoundManagerLoader(nullptr, files_.Get()), nullptr);
    auto managers = Ref<ISoundManagerLoader>::Adopt(CreateSoundManagerLoader(loader_.Get(), nullptr));
    ASSERT_TRUE(managers);
    // A new manager loader has a default capacity of 32.
    EXPECT_EQ(managers->GetCacheSize(), 32u);
    EXPECT_TRUE(managers->IsReady());
}

// Adds a manager loader on the same sound loader and file manager, together with two identical
// lists, a.xml and b.xml.
class SoundManagerLoaderTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        managers_ = Ref<ISoundManagerLoader>::Adopt(CreateSoundManagerLoader(loader_.Get(), files_.Get()));
        WriteList("a.xml", "");
        WriteList("b.xml", "");
    }
    Ref<ISoundManager> LoadList(const char16_t* path) {
        return Ref<ISoundManager>::Adopt(managers_->Load(path));
    }
    Ref<ISoundManagerLoader> managers_;
};

TEST_F(SoundManagerLoaderTest, TheSamePathGivesTheSameManager) {
    Ref<ISoundManager> a = LoadList(u"a.xml");
    ASSERT_TRUE(a);
    EXPECT_EQ(LoadList(u"a.xml").Get(), a.Get());
    EXPECT_NE(LoadList(u"b.xml").Get(), a.Get());
    // A list that cannot be read gives null rather than a manager.
    EXPECT_EQ(LoadList(u"missing.xml").Get(), nullptr);
    EXPECT_EQ(managers_->Load(nullptr), nullptr);
}

TEST_F(SoundManagerLoaderTest, ManagersWeighTheirCachedSounds) {
    Ref<ISoundManager> a = LoadList(u"a.xml");
    Ref<ISound>::Adopt(a->GetSound(1));
    Ref<ISound>::Adopt(a->GetSound(2));
    // The manager loader's count is the sum of its managers' cached sounds. Here manager a holds
    // 2.
    EXPECT_EQ(managers_->GetCachedCount(), 2u);
    // With room for nothing, a weightless manager still fits.
    managers_->SetCacheSize(0);
    // Shrinking the capacity to 0 evicts manager a, because it weighs 2.
    EXPECT_EQ(managers_->GetCachedCount(), 0u);
    Ref<ISoundManager> b = LoadList(u"b.xml");
    // Manager b has no cached sounds, so it weighs 0 and stays cached even at capacity 0.
    EXPECT_EQ(LoadList(u"b.xml").Get(), b.Get());
    // The test still holds `a`, so the evicted object lives on, and the freshly read manager is a
    // different one.
    EXPECT_NE(LoadList(u"a.xml").Get(), a.Get());  // evicted, so read again
}

TEST_F(SoundManagerLoaderTest, AFinalizedLoaderLoadsNothing) {
    ASSERT_TRUE(LoadList(u"a.xml"));
    managers_->Finalize();
    EXPECT_FALSE(managers_->IsReady());
    EXPECT_EQ(managers_->Load(u"a.xml"), nullptr);
    // Once finalized, the manager loader also refuses Initialize.
    EXPECT_FALSE(managers_->Initialize(files_.Get(), nullptr));
}

}  // namespace
}  // namespace vell
