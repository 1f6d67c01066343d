/*
 * Turns stored percentages into the 0 to 1 volumes the audio manager takes. The save methods apply
 * a volume, store it and set a flag that keeps initSoundSettings from putting the default back.
 */
#include <algorithm>

#include "engine/audio/AudioManager.h"
#include "services/KelD.h"

namespace {

// 50 becomes 0.5, and 130 is held at 1.
float toUnit(float percent) { return std::clamp(percent / 100.f, 0.f, 1.f); }

void playEffect(const std::string& name, bool loop) {
    // Re-read every time: a volume changed only in the store is heard from the next effect.
    auto& audio = eng::AudioManager::shared();
    audio.setEffectsVolume(toUnit(static_cast<float>(KelD::itKey("SeVol"))));
    audio.playEffect(name, loop);
}

}  // namespace

void KelD::PlaySE(const std::string& name) { playEffect(name, false); }

void KelD::PlaySELoop(const std::string& name) { playEffect(name, true); }

void KelD::PlayBGM(const std::string& name, float fade) { eng::AudioManager::shared().playMusic(name, fade, true); }

void KelD::StopAllSE() { eng::AudioManager::shared().stopAll(); }

void KelD::setBgmVolume(float percent) { eng::AudioManager::shared().setMusicVolume(toUnit(percent)); }

void KelD::setSeVolume(float percent) { eng::AudioManager::shared().setEffectsVolume(toUnit(percent)); }

void KelD::initSoundSettings() {
    StopAllSE();
    // Until the player's choice is flagged as saved, the stored value is overwritten with 50
    // before it is read below.
    if (!Yes("SeVolSet")) setIt("SeVol", 50);
    if (!Yes("BgmVolSet")) setIt("BgmVol", 50);
    setBgmVolume(static_cast<float>(itKey("BgmVol")));
    setSeVolume(static_cast<float>(itKey("SeVol")));
}

void KelD::saveBgmVolume(float percent) {
    setBgmVolume(percent);
    // Clamping precedes rounding, so the stored value stays within 0 to 100; 49.6 is stored as 50.
    setIt("BgmVol", static_cast<int>(std::clamp(percent, 0.f, 100.f) + 0.5f));
    setIt("BgmVolSet", 1);
}

void KelD::saveSeVolume(float percent) {
    setSeVolume(percent);
    setIt("SeVol", static_cast<int>(std::clamp(percent, 0.f, 100.f) + 0.5f));
    setIt("SeVolSet", 1);
}
