// The desktop's side of KelNative's full-screen video: a video node over the scene.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/media/VideoPlayer.h"
#include "services/Globals.h"
#include "services/KelNative.h"

namespace {

const char* const kVideoName = "nativeVideo";
constexpr int kVideoZ = 1020;  // over the game's layers, under its dialogs
constexpr float kVideoWidth = 750;

// During a fade the video belongs to the scene coming in, not to the fade itself.
eng::Scene* sceneShowing() {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) return t->inScene();
    return s;
}

void removeVideoNode() {
    eng::Scene* scene = sceneShowing();
    if (!scene) return;
    if (auto* v = dynamic_cast<eng::VideoPlayer*>(scene->getChildByName(kVideoName))) {
        v->stop();
        v->removeFromParent();
    }
}

void play(const std::string& source, bool url, float height, float centreY) {
    eng::Scene* scene = sceneShowing();
    if (!scene) return;
    removeVideoNode();  // one video at a time, as on the phone
    eng::VideoPlayer* video = eng::VideoPlayer::create();
    if (url) video->setURL(source);
    else video->setFileName(source);
    video->setContentSize({kVideoWidth, height});
    video->setAnchorPoint({0.5f, 0.5f});
    video->setPosition(winSize.width / 2, centreY);
    video->setKeepAspectRatioEnabled(true);
    video->setUserInputEnabled(false);
    video->setName(kVideoName);
    scene->addChild(video, kVideoZ);
    video->play();
}

}  // namespace

void KelNative::installVideoPlayer() {
    setVideoHooks({
        nullptr,  // the default video has no file of its own: only recorded
        [](const std::string& name, float height, float centreY) { play(name, false, height, centreY); },
        [](const std::string& url, float height, float centreY) { play(url, true, height, centreY); },
        removeVideoNode,
    });
}
