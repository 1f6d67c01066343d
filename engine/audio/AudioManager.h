#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct SoundChunk;   // a decoded effect of the mixer
struct MusicStream;  // a music track of the mixer

// Sound effects and one music track over SDL_mixer. Names are base names without
// extension; the file is found through FileUtils (.ogg, then .wav, then .mp3).
// Headless mode opens no device but keeps the same bookkeeping: an effect counts
// as playing until its real duration has passed in update() time.
// Main thread only, except the video sink, which runs on the audio thread.
class AudioManager {
public:
    AudioManager() = default;
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    static AudioManager& shared();

    // False when a device was asked for and could not be opened; the manager then
    // carries on headless so the game still runs.
    bool init(bool headless);
    void shutdown();
    bool isHeadless() const { return headless_; }

    // Id of the started effect, or -1 (missing or undecodable file, noted in AssetAudit).
    // Plays at the effect volume set before the call.
    int playEffect(const std::string& baseName, bool loop = false);
    void stopEffect(int id);
    void stopAllEffects();
    void stopAll();  // effects and music

    // Starts the track looping (or once), fading in to the music volume. The track
    // already playing is left alone; any other one is replaced.
    void playMusic(const std::string& baseName, float fadeInSeconds = 0.f, bool loop = true);
    void stopMusic();
    bool isMusicPlaying() const;
    std::string currentMusic() const;  // "" when nothing plays

    std::vector<std::string> playingEffects() const;  // base names, oldest first

    // 0..1. The music volume applies to the playing track at once; the effect
    // volume applies to effects started afterwards.
    void setMusicVolume(float v01);
    float musicVolume() const { return musicVolume_; }
    void setEffectsVolume(float v01);
    float effectsVolume() const { return effectsVolume_; }

    // Once a frame: retires finished effects (headless: by their decoded duration).
    void update(float dt);

    // For the video player: called on the audio thread after each mix with the
    // output buffer (outputSpec() format) to add its samples to. One sink at a time;
    // nullptr removes it. Never called headless.
    void setVideoAudioSink(std::function<void(uint8_t* stream, int len)> sink);
    struct Spec { int freq; uint16_t format; int channels; };
    Spec outputSpec() const { return spec_; }

    // Decoded length of an audio file in seconds (cached); negative when it cannot be read.
    static double fileDuration(const std::string& path);

    // Effects are kept decoded for the next time they play, the most recently played up
    // to this many bytes (one playing is never freed). Device mode only.
    void setDecodedEffectsBudget(size_t bytes) { decodedBudget_ = bytes; }
    size_t decodedEffectBytes() const;

private:
    struct Effect {
        std::string name;
        int channel = -1;       // device mode
        bool loop = false;
        double remaining = 0;   // headless mode, seconds
    };

    std::string resolve(const std::string& baseName) const;
    struct Decoded {
        SoundChunk* chunk = nullptr;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    SoundChunk* chunkFor(const std::string& path);
    void trimDecoded(size_t incoming);
    void pruneFinished();
    static void postMix(void* self, uint8_t* stream, int len);

    bool initialized_ = false;
    bool headless_ = true;
    bool ownsSdlAudio_ = false;
    Spec spec_{44100, 0x8010 /* AUDIO_S16SYS */, 2};
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    int nextId_ = 1;
    std::map<int, Effect> effects_;  // by id; ids grow, so map order is start order
    std::unordered_map<std::string, Decoded> chunks_;  // by path
    uint64_t useTick_ = 0;
    // About 24 s of the device's 44.1 kHz stereo; the game's 83 effects (54 s) decode to 9 MiB.
    size_t decodedBudget_ = 4u << 20;

    std::string music_;
    MusicStream* musicData_ = nullptr;
    bool musicLoop_ = true;
    double musicRemaining_ = 0;  // headless, non-looping tracks

    std::mutex sinkMutex_;
    std::function<void(uint8_t*, int)> sink_;
};

}  // namespace eng
