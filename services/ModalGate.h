#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/ui/Widget.h"

namespace eng {
class Node;
}

// How a modal layer holds the input while it is on screen.
// Touches: a gate at fixed priority -1 comes before every other listener and swallows
// each touch, except one on the layer's own buttons (`ownButton`), which then goes on
// to that button.
// The back key goes to the front-most layer that asked for it. `onBack` does what the
// layer's cancel or close button does; a layer without one still takes the key, so
// Escape never acts on the screen beneath a dialog that cannot be dismissed.
// attach() on enter and detach() on exit: a layer that was removed, or whose scene
// went away, holds nothing.
class ModalGate {
public:
    using Hit = std::function<bool(eng::Vec2)>;
    using Action = std::function<void()>;
    using Handler = std::function<void(eng::Ref*, eng::ui::TouchEventType)>;

    ModalGate() = default;
    ModalGate(const ModalGate&) = delete;
    ModalGate& operator=(const ModalGate&) = delete;
    ~ModalGate();

    void open(eng::Node* owner, Hit ownButton = {}, Action onBack = {});
    void attach();
    void detach();

    // What a tap on `button` does, through its handler: began, then ended. Nothing when
    // the button could not be tapped (gone, hidden or disabled).
    static void press(eng::ui::Widget* button, const Handler& handler);
    // A visible, enabled widget among the descendants of `root` under the point.
    static bool widgetAt(const eng::Node* root, eng::Vec2 point);

private:
    eng::Node* owner_ = nullptr;
    eng::RefPtr<eng::TouchListener> touch_;
    Action back_;
    bool attached_ = false;
};
