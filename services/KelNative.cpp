/*
 * Carries the game's requests to the platform side along two paths. Addresses and the web view go
 * through callActivity, which looks up a static method of the activity and calls it over the
 * bridge. Video requests are first recorded in one shared state and then handed to the registered
 * hook, if there is one.
 */
#include "services/KelNative.h"

#include "engine/platform/Bridge.h"

#include <vector>

namespace {

KelNative::VideoHooks& hooks() {
    static KelNative::VideoHooks h;
    return h;
}

KelNative::VideoState& video() {
    static KelNative::VideoState s;
    return s;
}

}  // namespace

// The signature has to match the order built here, text first if given, then the floats:
// "(Ljava/lang/String;FF)V" receives url, height, top.
void KelNative::callActivity(const char* method, const char* signature, const std::string* text,
                             const float* floats, int floatCount) {
    eng::Bridge& bridge = eng::Bridge::shared();
    eng::Bridge::MethodInfo info;
    if (!bridge.getStaticMethodInfo(info, bridge.activityClass(), method, signature)) return;
    std::vector<eng::Bridge::Arg> args;
    eng::Bridge::StringRef str;
    if (text) {
        str = bridge.newStringUTF(*text);
        args.emplace_back(str);
    }
    for (int i = 0; i < floatCount; ++i) args.emplace_back(floats[i]);
    bridge.callStaticVoidMethod(info, args);
    if (text) bridge.deleteLocalRef(str);
    bridge.deleteLocalRef(info.classRef);
}

void KelNative::openUrl(const std::string& url) {
    callActivity("openUrl", "(Ljava/lang/String;)V", &url, nullptr, 0);
}

void KelNative::showReview(const std::string& url) { openUrl(url); }

void KelNative::showWebView(const std::string& url, float height, float top) {
    const float sizes[] = {height, top};
    callActivity("showWebView", "(Ljava/lang/String;FF)V", &url, sizes, 2);
}

void KelNative::removeWebView() { callActivity("removeWebView", "()V", nullptr, nullptr, 0); }

void KelNative::playVideo() {
    // Recorded before the hook runs, so a hook that reads videoState() already sees this request.
    video() = {true, false, "", 0, 0};
    if (hooks().playDefault) hooks().playDefault();
}

void KelNative::playVideo(const std::string& name, float height, float centreY) {
    video() = {true, false, name, height, centreY};
    if (hooks().playFile) hooks().playFile(name, height, centreY);
}

void KelNative::playVideoURL(const std::string& url, float height, float centreY) {
    video() = {true, true, url, height, centreY};
    if (hooks().playUrl) hooks().playUrl(url, height, centreY);
}

void KelNative::removeVideo() {
    video() = {};
    if (hooks().remove) hooks().remove();
}

// Replaces the whole set: a hook left empty in h is cleared, not kept from an earlier
// registration.
void KelNative::setVideoHooks(VideoHooks h) { hooks() = std::move(h); }

const KelNative::VideoState& KelNative::videoState() { return video(); }
