#pragma once
#include <functional>
#include <string>

namespace eng {
class Node;
}

// What the game asks of the platform side: opening addresses outside the game,
// a web view and a full-screen video over it. Every operation goes through the
// activity bridge the way a native caller does on the phone; a method the
// bridge does not know makes the call do nothing.
class KelNative {
public:
    // The phone's activity class the game's native calls go to.
    static constexpr const char* kActivityClass = "com/kaloabeach/game/AppActivity";

    static void openUrl(const std::string& url);
    // The store page opens outside the game, like any address.
    static void showReview(const std::string& url);
    // Height and top offset in design units.
    static void showWebView(const std::string& url, float height, float top);
    static void removeWebView();

    // Full-screen video over the game until removeVideo(); size and vertical
    // centre in design units. Handled by whatever registered the video hooks.
    static void playVideo();
    static void playVideo(const std::string& name, float height, float centreY);
    static void playVideoURL(const std::string& url, float height, float centreY);
    static void removeVideo();
    // Playing time in seconds of the movie at `url`, read on a worker so a slow or
    // silent server never holds a frame. `onTime` runs on the main thread as a timer of
    // `owner` (dropped with it, which also stops the read) within about timeoutMs; it
    // gets 0 when the length could not be read in time, so a caller waiting goes on.
    static constexpr int kVideoTimeTimeoutMs = 5000;
    static void getVideoUrlTime(const std::string& url, eng::Node* owner, std::function<void(float)> onTime,
                                int timeoutMs = kVideoTimeTimeoutMs);

    // Registration point for the video player. A hook left empty only records the
    // request in videoState().
    struct VideoHooks {
        std::function<void()> playDefault;
        std::function<void(const std::string& name, float height, float centreY)> playFile;
        std::function<void(const std::string& url, float height, float centreY)> playUrl;
        std::function<void()> remove;
    };
    static void setVideoHooks(VideoHooks hooks);
    // At launch: the video operations play as a video node over the running scene.
    static void installVideoPlayer();

    struct VideoState {
        bool playing = false;
        bool fromUrl = false;
        std::string source;  // file name or address; "" for the default video
        float height = 0, centreY = 0;
    };
    static const VideoState& videoState();

private:
    static void callActivity(const char* method, const char* signature, const std::string* text,
                             const float* floats, int floatCount);
};
