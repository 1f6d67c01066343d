/*
 * Checks how the KelD sound calls move volumes between the store, which holds whole percents, and
 * the audio manager, which holds fractions from 0 to 1. Each test writes store keys or calls KelD,
 * then reads both sides. The manager is a singleton, so the fixture stops all sound before and
 * after each test, and the table tests clear the store for every row.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"
#include "audio/WavFile.h"
#include "engine/audio/AudioManager.h"
#include "services/KelD.h"

namespace {

// The manager without a device: volumes and tracks are plain bookkeeping.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's `dirs` member is built before SetUp runs; the tones are written under the
        // resource root so that the track names used below have files.
        const std::string dir = eng::FileUtils::shared().resourceRoot() + "res/";
        ASSERT_TRUE(writeToneWav(dir + "theme.wav", 0.2));
        ASSERT_TRUE(writeToneWav(dir + "waves.wav", 0.2));
        ASSERT_TRUE(writeToneWav(dir + "click.wav", 0.1));
        audio().stopAll();
    }
    void TearDown() override { audio().stopAll(); }
    static eng::AudioManager& audio() { return eng::AudioManager::shared(); }
    ServiceDirs dirs;
};

TEST_F(Sound, StartWritesDefaultsOnlyForVolumesThePlayerNeverSet) {
    struct Case {
        const char* what;
        int bgmSet, bgm, seSet, se;  // stored before the start; set = -1: key missing
        int bgmAfter, seAfter;
    } cases[] = {
        {"first start", -1, 0, -1, 0, 50, 50},
        {"music set to silence", 1, 0, -1, 0, 0, 50},
        {"both chosen", 1, 80, 1, 10, 80, 10},
        {"flag not 1 means not chosen", 2, 80, 0, 10, 50, 50},
    };
    for (const Case& c : cases) {
        // Without this, a flag from the previous row would still be there when a row wants the key
        // missing.
        eng::Store::shared().clear();
        if (c.bgmSet >= 0) KelD::setIt("BgmVolSet", c.bgmSet);
        if (c.seSet >= 0) KelD::setIt("SeVolSet", c.seSet);
        KelD::setIt("BgmVol", c.bgm);
        KelD::setIt("SeVol", c.se);
        // Music must be playing before the start, or the empty currentMusic below would prove
        // nothing.
        KelD::PlayBGM("theme", 0.f);

        KelD::initSoundSettings();

        EXPECT_EQ(KelD::itKey("BgmVol"), c.bgmAfter) << c.what;
        EXPECT_EQ(KelD::itKey("SeVol"), c.seAfter) << c.what;
        // In the last row the flag is 2, so the stored 80 gives way to 50 and the manager gets
        // 0.5.
        EXPECT_FLOAT_EQ(audio().musicVolume(), c.bgmAfter / 100.f) << c.what;
        EXPECT_FLOAT_EQ(audio().effectsVolume(), c.seAfter / 100.f) << c.what;
        EXPECT_EQ(audio().currentMusic(), "") << c.what;  // start-up silences what played
    }
}

TEST_F(Sound, EffectsReadTheirVolumeFromTheStoreEachTime) {
    KelD::setIt("SeVol", 20);
    KelD::PlaySE("click");
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.2f);
    KelD::setIt("SeVol", 70);  // only the store changed
    KelD::PlaySELoop("click");
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.7f);
    // The single shot and the loop are listed separately, even under the same name.
    EXPECT_EQ(audio().playingEffects(), (std::vector<std::string>{"click", "click"}));

    KelD::PlayBGM("theme", 1.f);
    KelD::StopAllSE();
    EXPECT_TRUE(audio().playingEffects().empty());
    // StopAllSE ends the music too, not just the effects.
    EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(Sound, MusicChangesTrackButNeverRestartsTheSameOne) {
    KelD::PlayBGM("theme", 1.f);
    EXPECT_EQ(audio().currentMusic(), "theme");
    KelD::PlayBGM("theme", 1.f);
    EXPECT_EQ(audio().currentMusic(), "theme");
    KelD::PlayBGM("waves", 1.f);
    EXPECT_EQ(audio().currentMusic(), "waves");
}

TEST_F(Sound, SlidersApplyAndKeepThePlayersChoice) {
    // 33.4 is stored as 33 but applied as 0.334, so the fraction is lost only in the store. Values
    // outside 0 to 100 are clamped for both: 140 gives 100 and 1, -5 gives 0 and 0.
    const struct {
        float percent;
        int stored;
        float applied;
    } cases[] = {{0.f, 0, 0.f}, {33.4f, 33, 0.334f}, {100.f, 100, 1.f}, {140.f, 100, 1.f}, {-5.f, 0, 0.f}};
    for (const auto& c : cases) {
        eng::Store::shared().clear();
        KelD::saveBgmVolume(c.percent);
        KelD::saveSeVolume(c.percent);
        EXPECT_EQ(KelD::itKey("BgmVol"), c.stored) << c.percent;
        EXPECT_EQ(KelD::itKey("SeVol"), c.stored) << c.percent;
        // The flags matter even for 0: they keep the next start from replacing a chosen silence
        // with 50.
        EXPECT_TRUE(KelD::Yes("BgmVolSet") && KelD::Yes("SeVolSet")) << c.percent;
        EXPECT_FLOAT_EQ(audio().musicVolume(), c.applied) << c.percent;
        EXPECT_FLOAT_EQ(audio().effectsVolume(), c.applied) << c.percent;
    }
    // The plain setters change the manager only.
    eng::Store::shared().clear();
    KelD::setBgmVolume(40.f);
    KelD::setSeVolume(60.f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.6f);
    EXPECT_FALSE(eng::Store::shared().has("BgmVol") || eng::Store::shared().has("SeVol"));
}

}  // namespace
