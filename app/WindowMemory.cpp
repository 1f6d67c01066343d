/*
 * Saves and restores the window's size and full-screen flag under three store keys.
 */
#include "app/WindowMemory.h"

#include "engine/platform/Store.h"

namespace {
const char* const kWidth = "windowWidth";
const char* const kHeight = "windowHeight";
const char* const kFullScreen = "windowFullScreen";
// Smaller than this is a stored value gone wrong, not a window anyone chose.
constexpr int kMinSide = 64;
}  // namespace

eng::WindowState rememberedWindow() {
    const eng::Store& store = eng::Store::shared();
    eng::WindowState w;
    const int width = store.getInt(kWidth), height = store.getInt(kHeight);
    // Both sides must pass or neither is used: 1200 x 0 leaves the defaults of WindowState in
    // place.
    if (width >= kMinSide && height >= kMinSide && width <= 16384 && height <= 16384) {
        w.width = width;
        w.height = height;
    }
    w.fullScreen = store.getInt(kFullScreen) == 1;
    return w;
}

void rememberWindow(const eng::WindowState& window) {
    eng::Store& store = eng::Store::shared();
    eng::Store::Batch batch(store);
    // A window too small to be remembered leaves the last stored size alone, while the flag below
    // is still written.
    if (window.width >= kMinSide && window.height >= kMinSide) {
        store.setInt(kWidth, window.width);
        store.setInt(kHeight, window.height);
    }
    store.setInt(kFullScreen, window.fullScreen ? 1 : 0);
}
