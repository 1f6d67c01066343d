/*
 * Turns base names into sound through SDL_mixer, or imitates its timing when there is no device.
 * init chooses the mode and headless_ records it for the methods that would touch the mixer. An
 * effect goes through resolve to a path, through chunkFor to a decoded sound and then to a
 * channel, and is recorded in effects_ under a new id. Music keeps one stream and one name, both
 * cleared by stopMusic. update must run regularly: it drops what has ended, and headless it is the
 * only clock.
 */
#include "engine/audio/AudioManager.h"

#include "engine/audio/SoundLength.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

constexpr const char* kExtensions[] = {".ogg", ".wav", ".mp3"};
constexpr int kChannels = 32;

// The handles are the mixer's own pointers.
Mix_Chunk* mixChunk(SoundChunk* c) { return reinterpret_cast<Mix_Chunk*>(c); }
Mix_Music* mixMusic(MusicStream* m) { return reinterpret_cast<Mix_Music*>(m); }

// Scales 0..1 to the mixer's range of 0 to 128 and clamps first: 0.5 gives 64, and 1.7 gives 128.
int mixVolume(float v01) { return static_cast<int>(std::lround(std::clamp(v01, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

AudioManager::~AudioManager() { shutdown(); }

AudioManager& AudioManager::shared() {
    static AudioManager manager;
    return manager;
}

double AudioManager::fileDuration(const std::string& path) {
    static std::mutex mutex;
    static std::unordered_map<std::string, double> cache;
    {
        // The lock is released while the file is measured, so a slow read doesn't hold up other
        // callers. Two threads may then measure the same file, which only costs time. A negative
        // result is cached too, so an unreadable file is not tried again.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
    }
    const double d = soundLength(path);
    std::lock_guard<std::mutex> lock(mutex);
    cache[path] = d;
    return d;
}

bool AudioManager::init(bool headless) {
    shutdown();
    initialized_ = true;
    // Stays true until the device is open, so each early return below leaves a working headless
    // manager.
    headless_ = true;
    spec_ = {44100, AUDIO_S16SYS, 2};
    if (headless) return true;

    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            eng::logWarning("audio: no audio device (%s); continuing silent\n", SDL_GetError());
            return false;
        }
        // Set only if SDL audio was started here; shutdown must not close it under other code that
        // started it.
        ownsSdlAudio_ = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::logWarning("audio: cannot open the output (%s); continuing silent\n", Mix_GetError());
        Mix_Quit();
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
        return false;
    }
    headless_ = false;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with another format than the one asked for, and the video sink
    // needs the real one.
    if (Mix_QuerySpec(&freq, &format, &channels)) spec_ = {freq, format, channels};
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    Mix_SetPostMix(&AudioManager::postMix, this);
    return true;
}

void AudioManager::shutdown() {
    if (!initialized_) return;
    // Channels and music must stop before their data is freed, and the chunks are freed while the
    // mixer is still open. headless_ changes last because stopAll reads it.
    stopAll();
    if (!headless_) {
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [path, decoded] : chunks_) Mix_FreeChunk(mixChunk(decoded.chunk));
        Mix_CloseAudio();
        Mix_Quit();
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    chunks_.clear();
    ownsSdlAudio_ = false;
    headless_ = true;
    initialized_ = false;
}

std::string AudioManager::resolve(const std::string& baseName) const {
    if (baseName.empty()) return "";
    auto& files = FileUtils::shared();
    for (const char* ext : kExtensions) {
        std::string path = files.fullPathFor(baseName + ext);
        if (!path.empty()) return path;
    }
    return "";
}

SoundChunk* AudioManager::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        it->second.lastUse = ++useTick_;
        return it->second.chunk;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return nullptr;
    // Runs before the new chunk enters chunks_, so trimming can't free the chunk about to be
    // returned, even one larger than the budget.
    trimDecoded(chunk->alen);
    chunks_[path] = {reinterpret_cast<SoundChunk*>(chunk), chunk->alen, ++useTick_};
    return reinterpret_cast<SoundChunk*>(chunk);
}

// Makes room for one more of `incoming` bytes, dropping the least recently played that no
// channel plays.
void AudioManager::trimDecoded(size_t incoming) {
    std::vector<decltype(chunks_)::iterator> idle;
    for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
        bool playing = false;
        for (int ch = 0; ch < kChannels && !playing; ++ch)
            playing = Mix_Playing(ch) && Mix_GetChunk(ch) == mixChunk(it->second.chunk);
        if (!playing) idle.push_back(it);
    }
    std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.lastUse > b->second.lastUse; });
    // kept is not reduced when a chunk is dropped, so after the first one that doesn't fit all
    // older ones go too. With a budget of 4 MiB, 1 MiB incoming and idle chunks of 2, 2 and 0.5
    // MiB, newest first, kept runs 3, 5, 5.5: the first stays and the other two are freed.
    size_t kept = incoming;
    for (auto it : idle) {
        kept += it->second.bytes;
        if (kept <= decodedBudget_) continue;
        Mix_FreeChunk(mixChunk(it->second.chunk));
        chunks_.erase(it);
    }
}

size_t AudioManager::decodedEffectBytes() const {
    size_t n = 0;
    for (const auto& [path, decoded] : chunks_) n += decoded.bytes;
    return n;
}

void AudioManager::pruneFinished() {
    if (headless_) return;
    for (auto it = effects_.begin(); it != effects_.end();)
        it = Mix_Playing(it->second.channel) ? std::next(it) : effects_.erase(it);
}

int AudioManager::playEffect(const std::string& baseName, bool loop) {
    const std::string path = resolve(baseName);
    if (path.empty()) {
        AssetAudit::noteMissing("sound", baseName);
        return -1;
    }
    Effect fx;
    fx.name = baseName;
    fx.loop = loop;
    if (headless_) {
        fx.remaining = fileDuration(path);
        if (fx.remaining < 0) {
            AssetAudit::noteMissing("sound", baseName);
            return -1;
        }
    } else {
        pruneFinished();
        Mix_Chunk* chunk = mixChunk(chunkFor(path));
        if (!chunk) {
            AssetAudit::noteMissing("sound", baseName);
            return -1;
        }
        const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) return -1;  // every channel busy
        Mix_Volume(ch, mixVolume(effectsVolume_));
        // The mixer hands out only free channels: a record still on this one is over.
        for (auto it = effects_.begin(); it != effects_.end();)
            it = it->second.channel == ch ? effects_.erase(it) : std::next(it);
        fx.channel = ch;
    }
    const int id = nextId_++;
    effects_[id] = std::move(fx);
    return id;
}

void AudioManager::stopEffect(int id) {
    // An id whose effect is over finds no record, so it can't halt a channel that has passed to
    // another sound. Ids are not reused, even after a new init.
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    if (!headless_) Mix_HaltChannel(it->second.channel);
    effects_.erase(it);
}

void AudioManager::stopAllEffects() {
    if (!headless_) Mix_HaltChannel(-1);
    effects_.clear();
}

void AudioManager::stopAll() {
    stopAllEffects();
    stopMusic();
}

void AudioManager::playMusic(const std::string& baseName, float fadeInSeconds, bool loop) {
    // The same name returns early whatever the other arguments are, so a looping track asked for
    // again with loop false keeps looping.
    if (!baseName.empty() && baseName == music_ && isMusicPlaying()) return;
    // The old track stops before the new file is looked up, so a missing file leaves silence.
    stopMusic();
    const std::string path = resolve(baseName);
    if (path.empty()) {
        AssetAudit::noteMissing("sound", baseName);
        return;
    }
    if (headless_) {
        const double d = fileDuration(path);
        if (d < 0) {
            AssetAudit::noteMissing("sound", baseName);
            return;
        }
        musicRemaining_ = d;
    } else {
        musicData_ = reinterpret_cast<MusicStream*>(Mix_LoadMUS(path.c_str()));
        if (!musicData_) {
            AssetAudit::noteMissing("sound", baseName);
            return;
        }
        Mix_VolumeMusic(mixVolume(musicVolume_));
        // Music counts plays while channels count repeats, so playing once is 1 here but 0 in
        // playEffect.
        const int loops = loop ? -1 : 1;
        const int fadeMs = static_cast<int>(std::lround(std::max(0.f, fadeInSeconds) * 1000));
        Mix_Music* music = mixMusic(musicData_);
        const int rc = fadeMs > 0 ? Mix_FadeInMusic(music, loops, fadeMs) : Mix_PlayMusic(music, loops);
        if (rc != 0) {
            Mix_FreeMusic(music);
            musicData_ = nullptr;
            return;
        }
    }
    music_ = baseName;
    musicLoop_ = loop;
}

void AudioManager::stopMusic() {
    if (musicData_) {
        Mix_HaltMusic();
        Mix_FreeMusic(mixMusic(musicData_));
        musicData_ = nullptr;
    }
    music_.clear();
    musicRemaining_ = 0;
}

bool AudioManager::isMusicPlaying() const {
    if (music_.empty()) return false;
    // Headless, update clears music_ when a track runs out, so a name still set means it is
    // playing.
    return headless_ ? true : Mix_PlayingMusic() != 0;
}

std::string AudioManager::currentMusic() const { return isMusicPlaying() ? music_ : std::string(); }

std::vector<std::string> AudioManager::playingEffects() const {
    std::vector<std::string> names;
    for (const auto& [id, fx] : effects_)
        if (headless_ || Mix_Playing(fx.channel)) names.push_back(fx.name);
    return names;
}

void AudioManager::setMusicVolume(float v01) {
    musicVolume_ = std::clamp(v01, 0.f, 1.f);
    if (!headless_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void AudioManager::setEffectsVolume(float v01) { effectsVolume_ = std::clamp(v01, 0.f, 1.f); }

void AudioManager::update(float dt) {
    if (!headless_) {
        pruneFinished();
        // A track that ended by itself still holds its stream; this frees it and clears the name.
        if (!music_.empty() && !Mix_PlayingMusic()) stopMusic();
        return;
    }
    for (auto it = effects_.begin(); it != effects_.end();) {
        Effect& fx = it->second;
        // Looping effects lose no time and last until stopped. A 1 s effect with dt 0.4 goes to
        // 0.6, 0.2 and -0.2, and is retired on the third update.
        if (!fx.loop) fx.remaining -= dt;
        it = (!fx.loop && fx.remaining <= 0) ? effects_.erase(it) : std::next(it);
    }
    if (!music_.empty() && !musicLoop_) {
        musicRemaining_ -= dt;
        if (musicRemaining_ <= 0) stopMusic();
    }
}

void AudioManager::setVideoAudioSink(std::function<void(uint8_t* stream, int len)> sink) {
    // Taken under the same lock the audio thread holds while calling the sink, so
    // once this returns the old sink is no longer running and can be destroyed.
    std::function<void(uint8_t*, int)> old;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        // old outlives the lock, so whatever the previous sink captured is destroyed after the
        // mutex is released.
        old.swap(sink_);
        sink_ = std::move(sink);
    }
}

// Static because the mixer takes a plain function pointer; self is the manager that init passed. A
// sink must not call setVideoAudioSink, since this thread already holds the non-recursive mutex.
void AudioManager::postMix(void* self, uint8_t* stream, int len) {
    auto* me = static_cast<AudioManager*>(self);
    std::lock_guard<std::mutex> lock(me->sinkMutex_);
    if (me->sink_) me->sink_(stream, len);
}

}  // namespace eng
