#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;       // design units
    Vec2 previous;
    Vec2 start;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getDelta() const { return location - previous; }
};

// One-by-one touch listener: a listener that returns true from onTouchBegan claims the
// touch and gets its moved/ended/cancelled phases; with swallowTouches the touch then
// goes to no other listener.
class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    bool swallowTouches = false;
    bool enabled = true;

    // Drops the callbacks, and what they captured, when the owner goes away first.
    void clearCallbacks() {
        onTouchBegan = nullptr;
        onTouchMoved = nullptr;
        onTouchEnded = nullptr;
        onTouchCancelled = nullptr;
    }

    Node* node() const { return node_; }
    int fixedPriority() const { return priority_; }

private:
    friend class TouchDispatcher;
    Node* node_ = nullptr;
    int priority_ = 0;
};

// Order: fixed priorities below 0 (lowest first), then scene-graph listeners from the
// front-most node backwards, then fixed priorities above 0.
class TouchDispatcher {
public:
    static TouchDispatcher& shared();
    void addListenerWithSceneGraphPriority(TouchListener* l, Node* node);
    void addListenerWithFixedPriority(TouchListener* l, int priority);  // priority != 0
    void removeListener(TouchListener* l);
    void removeListenersForNode(const Node* node);
    void removeAll();

    void dispatch(TouchPhase phase, int id, Vec2 location);
    // Ends every claimed touch as cancelled (scene change, going to the background).
    void cancelAll();
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // The platform back key: goes to the front-most running node that asked for it.
    void addBackKeyHandler(Node* node, std::function<void()> fn);
    void removeBackKeyHandlers(const Node* node);
    bool dispatchBackKey();

private:
    std::vector<TouchListener*> ordered() const;
    bool isRegistered(const TouchListener* l) const;
    RefVector<TouchListener> listeners_;
    std::map<int, std::vector<RefPtr<TouchListener>>> claimed_;
    std::map<int, Touch> touches_;
    struct BackHandler {
        Node* node;
        std::function<void()> fn;
    };
    std::vector<BackHandler> back_;
    bool enabled_ = true;
};

}  // namespace eng
