#pragma once
#include <functional>

#include "engine/input/Touch.h"

// The touch gate of a modal dialog: a listener at fixed priority -1 that claims and
// swallows every touch. It is registered only while the dialog is on screen, so a
// dialog that was removed, or whose scene went away, blocks nothing.
// A fixed priority below 0 comes before every button, the dialog's own too: `ownButton`
// lets a touch on one of them through, to be claimed by that button (front-most).
namespace modal_touch {

using Gate = eng::RefPtr<eng::TouchListener>;

inline Gate make(std::function<bool(eng::Vec2)> ownButton = {}) {
    Gate l = eng::TouchListener::create();
    l->swallowTouches = true;
    l->onTouchBegan = [ownButton](eng::Touch& t) { return !(ownButton && ownButton(t.getLocation())); };
    return l;
}

inline void attach(const Gate& l) {
    if (l) eng::TouchDispatcher::shared().addListenerWithFixedPriority(l.get(), -1);
}

inline void detach(const Gate& l) {
    if (l) eng::TouchDispatcher::shared().removeListener(l.get());
}

inline void release(Gate& l) {
    detach(l);
    l = nullptr;
}

}  // namespace modal_touch
