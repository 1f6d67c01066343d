/*
 * Checks how AudioManager plays, stops, replaces and measures sounds, using short tones generated
 * for the run. SoundFiles writes them to a temporary folder and puts it on the shared search path
 * before the first test, so tests name sounds without path or extension. The AudioModes cases run
 * twice, once in virtual time and once through SDL's mixer, and advance() hides the difference.
 * The AudioDevice cases look at the mixer itself and skip when no device opens. Expected results
 * follow from the fixture lengths, so changing a length means rechecking the waits.
 */
#include "engine/audio/AudioManager.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using eng::AudioManager;

namespace {

// Sound fixtures written once per run into a folder on the search path.
class SoundFiles : public ::testing::Environment {
public:
    static inline fs::path dir;
    // Stays false when ffmpeg or its libvorbis encoder is missing; tests that need dup.ogg then
    // skip that part.
    static inline bool haveOgg = false;

    void SetUp() override {
        // The device cases use SDL's dummy output, never real hardware.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("kaloa-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        writeToneWav((dir / "beep.wav").string(), 0.25);
        writeToneWav((dir / "tone.wav").string(), 0.5);
        writeToneWav((dir / "second.wav").string(), 1.0);
        writeToneWav((dir / "long.wav").string(), 3.0);
        // Same base name twice: the .ogg must win over the .wav.
        writeToneWav((dir / "dup.wav").string(), 0.1);
        // Ten times as long as dup.wav, so the playing time alone tells which file was chosen.
        writeToneWav((dir / "dup-src.wav").string(), 1.0);
        const std::string cmd = "ffmpeg -nostdin -loglevel error -y -i '" + (dir / "dup-src.wav").string() +
                                "' -c:a libvorbis '" + (dir / "dup.ogg").string() + "' >/dev/null 2>&1";
        haveOgg = std::system(cmd.c_str()) == 0 && fs::exists(dir / "dup.ogg");
        // Can be found by name but not decoded, which is a different failure from a missing file.
        std::ofstream(dir / "garbage.ogg") << "not a sound at all";
        eng::FileUtils::shared().addSearchPath(dir.string());
    }
    void TearDown() override {
        // The error_code overload doesn't throw for file system errors, so a failed clean-up can't
        // upset a finished run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
// googletest takes ownership of the object. The variable exists so that the registration runs
// during static initialisation, before the tests start.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new SoundFiles);

// Looks for the name among the recorded missing assets of kind "sound"; the same name under
// another kind doesn't count.
bool audited(const std::string& name) {
    for (const auto& [kind, n] : eng::AssetAudit::missing())
        if (kind == "sound" && n == name) return true;
    return false;
}

// Each case runs headless (virtual time) and on SDL's dummy device (real mixer).
class AudioModes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        headless = GetParam();
        if (!headless && SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            GTEST_SKIP() << "no audio driver: " << SDL_GetError();
        ASSERT_TRUE(audio.init(headless));
        ASSERT_EQ(audio.isHeadless(), headless);
    }
    // Runs after a skipped or failed SetUp too, so shutdown() must cope with a manager that was
    // not initialised.
    void TearDown() override { audio.shutdown(); }

    // Advances time: virtual when headless, real (the dummy device runs in real time) otherwise.
    void advance(double seconds) {
        if (headless) {
            // Steps of a 60th of a second, like a running game: advance(0.6) makes about 36
            // updates instead of one big jump.
            for (double t = 0; t < seconds; t += 1.0 / 60) audio.update(1.f / 60);
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            // The mixer has already moved on during the sleep, so the update gets no time of its
            // own.
            audio.update(0);
        }
    }

    bool headless = true;
    AudioManager audio;
};

TEST_P(AudioModes, MissingOrUndecodableSoundsAreAuditedAndNotPlayed) {
    for (const char* name : {"no-such-sound", "garbage"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(audio.playEffect(name), -1);
        EXPECT_TRUE(audited(name));
        // playMusic's result isn't looked at; that nothing plays afterwards is the sign of
        // failure.
        audio.playMusic(name);
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    EXPECT_TRUE(audio.playingEffects().empty());
}

TEST_P(AudioModes, EffectEndsAfterItsLengthUnlessLoopingOrStopped) {
    const int once = audio.playEffect("beep");
    const int looped = audio.playEffect("beep", true);
    const int stopped = audio.playEffect("tone");
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    ASSERT_GE(stopped, 0);
    EXPECT_NE(once, looped);
    // The list holds one entry per playing instance, in starting order, so "beep" appears twice.
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"beep", "beep", "tone"}));

    audio.stopEffect(stopped);
    advance(0.1);
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"beep", "beep"}));
    advance(0.35);  // past the 0.25 s of "beep"
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"beep"}));

    audio.stopEffect(once);  // already over: a stale id must not stop anything else
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"beep"}));
    audio.stopAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
}

TEST_P(AudioModes, OggIsPreferredOverWavOfTheSameName) {
    if (!SoundFiles::haveOgg) GTEST_SKIP() << "no ffmpeg with libvorbis to make the fixture";
    ASSERT_GE(audio.playEffect("dup"), 0);
    advance(0.4);  // the .wav is 0.1 s long, the .ogg 1.0 s
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"dup"}));
}

TEST_P(AudioModes, SameTrackIsNotRestartedAnotherReplacesIt) {
    audio.playMusic("second", 0.f, false);  // 1.0 s, once
    EXPECT_EQ(audio.currentMusic(), "second");
    advance(0.6);
    audio.playMusic("second", 1.f, false);  // a restart would keep it going until 1.6 s
    // 0.6 + 0.7 = 1.3 s: past the end of the first start at 1.0 s, but before 1.6 s, where a
    // restarted track would end.
    advance(0.7);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");

    audio.playMusic("long", 1.f);
    // "long" has nearly 3 s left, so the new name can only come from replacing it.
    audio.playMusic("tone");
    EXPECT_EQ(audio.currentMusic(), "tone");
    // Looping, so the effect can't have ended by itself before stopAll().
    audio.playEffect("beep", true);
    audio.stopAll();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.playingEffects().empty());
}

TEST_P(AudioModes, LoopingMusicKeepsPlaying) {
    audio.playMusic("beep", 0.f, true);
    // More than two rounds of the 0.25 s tone, so a single repeat would not be enough to pass.
    advance(0.6);
    EXPECT_EQ(audio.currentMusic(), "beep");
}

INSTANTIATE_TEST_SUITE_P(, AudioModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Device"; });

TEST(AudioDevice, VolumesReachTheMixer) {
    AudioManager audio;
    if (!audio.init(false)) GTEST_SKIP() << "no audio device";
    audio.setMusicVolume(0.5f);
    audio.playMusic("long");
    // -1 asks for the volume without setting it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setMusicVolume(2.f);  // out of range is clamped
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    // The effect volume is taken when an effect starts.
    audio.setEffectsVolume(0.25f);
    ASSERT_GE(audio.playEffect("long"), 0);
    audio.setEffectsVolume(1.f);
    int quarter = 0;
    // One effect is playing, so the loop finds its channel without knowing which the manager
    // picked. Its volume must still be the quarter from its start, although the setting has since
    // gone up to 1.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) quarter = Mix_Volume(ch, -1);
    EXPECT_EQ(quarter, MIX_MAX_VOLUME / 4);
    audio.shutdown();
}

TEST(AudioDevice, DecodedEffectsAreKeptWithinTheirBudgetButNeverWhilePlaying) {
    AudioManager audio;
    if (!audio.init(false)) GTEST_SKIP() << "no audio device";
    // Decoded sizes in the device's format: 3 s, 1 s, 0.5 s and 0.25 s of it.
    std::map<std::string, size_t> size;
    for (const char* name : {"long", "second", "tone", "beep"}) {
        // The growth of the total is taken as the size of the effect just decoded.
        const size_t before = audio.decodedEffectBytes();
        ASSERT_GE(audio.playEffect(name), 0);
        size[name] = audio.decodedEffectBytes() - before;
    }
    ASSERT_GT(size["long"], size["second"]);
    audio.init(false);  // starts empty
    // About 1.5 s of sound: too little for "long" alone, enough for "second" and "tone" together
    // (1.0 + 0.5).
    audio.setDecodedEffectsBudget(size["long"] / 2);

    const int looping = audio.playEffect("long", true);
    ASSERT_GE(audio.playEffect("second"), 0);
    // About 4 s are held against a budget of 1.5 s, because both effects are playing and may not
    // be freed.
    EXPECT_EQ(audio.decodedEffectBytes(), size["long"] + size["second"]) << "a playing effect was freed";
    audio.stopEffect(looping);
    ASSERT_GE(audio.playEffect("tone"), 0);
    // Once stopped, "long" can go when "tone" needs room, and the remaining 1.5 s fit.
    EXPECT_EQ(audio.decodedEffectBytes(), size["second"] + size["tone"]);
    EXPECT_EQ(audio.playingEffects(), (std::vector<std::string>{"second", "tone"}));

    // Outlasts the 1.0 s of "second", so both kept effects are idle. Adding the 0.25 s "beep"
    // would make 1.75 s, so one has to go.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    audio.update(0);
    ASSERT_GE(audio.playEffect("beep"), 0);  // "second" was played longest ago
    EXPECT_EQ(audio.decodedEffectBytes(), size["tone"] + size["beep"]);
    ASSERT_GE(audio.playEffect("tone"), 0);
    EXPECT_EQ(audio.decodedEffectBytes(), size["tone"] + size["beep"]) << "kept, not decoded again";
    audio.shutdown();
}

TEST(AudioDevice, VideoSinkIsFedMixedAudioUntilRemoved) {
    AudioManager audio;
    if (!audio.init(false)) GTEST_SKIP() << "no audio device";
    const auto spec = audio.outputSpec();
    EXPECT_GT(spec.freq, 0);
    EXPECT_GT(spec.channels, 0);

    // Atomic because SDL calls the sink from its audio thread while the test reads the count.
    std::atomic<int> calls{0};
    audio.setVideoAudioSink([&](uint8_t* stream, int len) {
        EXPECT_GT(len, 0);
        stream[0] = stream[0];
        ++calls;
    });
    // The deadline turns a sink that is not called into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(calls.load(), 0);

    // The lambda holds calls by reference, and calls is destroyed before audio, so the sink must
    // be removed before the test ends.
    audio.setVideoAudioSink(nullptr);
    const int after = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), after);
    audio.shutdown();
}

TEST(AudioHeadless, DurationIsTheDecodedLength) {
    EXPECT_NEAR(AudioManager::fileDuration((SoundFiles::dir / "tone.wav").string()), 0.5, 0.02);
    if (SoundFiles::haveOgg) {
        EXPECT_NEAR(AudioManager::fileDuration((SoundFiles::dir / "dup.ogg").string()), 1.0, 0.05);
    }
    // A negative duration means the file could not be decoded, which keeps it apart from a very
    // short sound.
    EXPECT_LT(AudioManager::fileDuration((SoundFiles::dir / "garbage.ogg").string()), 0);
}

}  // namespace
