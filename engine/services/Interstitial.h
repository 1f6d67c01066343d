#pragma once
#include <string>

namespace eng {

// The full-screen advertisement between games: an overlay "interstitial" whose
// close button "interstitialClose" takes taps only after one second. The setting
// `ads=off` turns it off.
class Interstitial {
public:
    static constexpr float kCloseDelay = 1.0f;
    // False when ads are off, no scene runs, or one is already showing.
    static bool show(const std::string& adUnit);
    static bool isShowing();
    static bool enabled();
};

// Analytics: initialised once at start, nothing more on the desktop.
class Analytics {
public:
    static void init(const std::string& config = "");
    static bool isInitialized();
};

}  // namespace eng
