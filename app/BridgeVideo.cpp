/*
 * Shows a video over the scene on screen, at most one per scene. installBridgeVideo hands three
 * lambdas to KelNative; both play requests end in play, which calls remove before it adds a new
 * player. The fixed node name is what links the calls: no pointer to the player is kept, so none
 * can go stale when a scene is replaced.
 */
#include "app/BridgeVideo.h"

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/media/VideoPlayer.h"
#include "services/KelNative.h"

namespace {

constexpr const char* kName = "bridgeVideo";
// Over the whole screen layer, as the phone's video view is over the game's view.
constexpr int kZOrder = 5000;

// During a transition the video belongs to the scene coming in, not the one leaving.
eng::Scene* shownScene() {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) return t->inScene();
    return s;
}

void remove() {
    eng::Scene* scene = shownScene();
    if (!scene) return;
    if (auto* v = dynamic_cast<eng::VideoPlayer*>(scene->getChildByName(kName))) v->stop();
    scene->removeChildByName(kName);
}

void play(const std::string& source, bool fromUrl, float height, float centreY) {
    eng::Scene* scene = shownScene();
    if (!scene || source.empty()) return;
    // The earlier player has to go first, since both would carry the same name and remove finds a
    // player by name.
    remove();
    const eng::Size visible = eng::Director::shared().getVisibleSize();
    eng::VideoPlayer* video = eng::VideoPlayer::create();
    if (fromUrl) video->setURL(source);
    else video->setFileName(source);
    // A height or centre of 0 or less asks for the default: the full visible height, centred
    // vertically.
    video->setContentSize({visible.width, height > 0 ? height : visible.height});
    video->setAnchorPoint({0.5f, 0.5f});
    video->setPosition(0.5f * visible.width, centreY > 0 ? centreY : 0.5f * visible.height);
    video->setKeepAspectRatioEnabled(true);
    video->setUserInputEnabled(false);
    scene->addChild(video, kZOrder, kName);
    video->play();
}

}  // namespace

void installBridgeVideo() {
    KelNative::VideoHooks hooks;
    hooks.playFile = [](const std::string& name, float height, float centreY) { play(name, false, height, centreY); };
    hooks.playUrl = [](const std::string& url, float height, float centreY) { play(url, true, height, centreY); };
    hooks.remove = [] { remove(); };
    KelNative::setVideoHooks(std::move(hooks));
}
