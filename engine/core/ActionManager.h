#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs the actions of every node each frame. Removed actions are released through the
// frame's release pool, so an action may stop itself (or its node) from a callback.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;
        bool paused = false;
    };
    void discard(Action* a);
    std::unordered_map<const Node*, Entry> targets_;
    std::vector<const Node*> order_;  // insertion order keeps updates deterministic
};

}  // namespace eng
