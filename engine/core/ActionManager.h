#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"

namespace eng {

class Node;

// Runs the actions of every node each frame. Removed actions are let go when the frame
// ends, so an action may stop itself (or its node) from a callback.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    // For a node that dies: nothing of it is kept, not even its paused flag, which a new
    // node at the same address would otherwise inherit.
    void forgetTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);

private:
    struct Entry {
        RefVector<Action> actions;
        bool paused = false;
    };
    static void stopAndDiscard(RefPtr<Action> action);
    std::unordered_map<const Node*, Entry> targets_;
    std::vector<const Node*> order_;  // insertion order keeps updates deterministic
};

}  // namespace eng
