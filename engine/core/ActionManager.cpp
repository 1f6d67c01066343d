/*
 * Keeps a list of actions per node and steps them once per update in the order the nodes were
 * first added. targets_ holds the lists and paused flags, while order_ holds the same nodes in
 * sequence, so both have to change together. Callbacks may add or remove actions while update
 * runs, so it works on copies and looks everything up again before each step.
 */
#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

// Starts the action at once, but its time first moves in an update. The paused argument counts
// only when the node has no entry yet; an existing entry keeps its own flag.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

// Takes the reference by value, so the action outlives its removal from the list and can be
// stopped even from inside its own callback.
void ActionManager::stopAndDiscard(RefPtr<Action> action) {
    action->stop();
    releaseAtFrameEnd(std::move(action));
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The target set by startWithTarget is the key, so an action that was never started is not
    // found here.
    auto it = targets_.find(action->getTarget());
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    size_t index = v.indexOf(action);
    if (index != RefVector<Action>::npos) stopAndDiscard(v.takeAt(index));
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i]->getTag() == tag) {
            stopAndDiscard(v.takeAt(i));
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    RefVector<Action> v;
    // The list is emptied before any stop() runs. The entry and its paused flag stay until update
    // prunes them.
    v.swap(it->second.actions);
    while (!v.empty()) stopAndDiscard(v.takeAt(0));
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(target);
    if (targets_.erase(target) == 0) return;
    for (auto i = order_.begin(); i != order_.end(); ++i)
        if (*i == target) {
            order_.erase(i);
            return;
        }
}

void ActionManager::removeAllActions() {
    for (auto& [t, e] : targets_)
        while (!e.actions.empty()) releaseAtFrameEnd(e.actions.takeAt(e.actions.size() - 1));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.actions.size();
}

// Has no effect on a node without an entry; for such a node the flag comes from addAction.
void ActionManager::pauseTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    std::vector<const Node*> order = order_;
    for (const Node* t : order) {
        auto it = targets_.find(t);
        // A node forgotten earlier in this frame is gone from targets_, so its old pointer is
        // dropped here before it is used.
        if (it == targets_.end() || it->second.paused || it->second.actions.empty()) continue;
        // Holds the node while its actions run, since one of them may remove it from its parent.
        RefPtr<Node> keepTarget(const_cast<Node*>(t));
        // An action that a callback adds to this same node is not in the copy and waits for the
        // next update.
        std::vector<RefPtr<Action>> snapshot = it->second.actions.snapshot();
        for (auto& a : snapshot) {
            // Skip actions removed by an earlier callback of this frame.
            auto e = targets_.find(t);
            if (e == targets_.end() || e->second.paused) break;
            if (!e->second.actions.contains(a.get())) continue;
            a->step(dt);
            if (a->isDone()) {
                auto& v = targets_[t].actions;
                // The step may have removed the action already, so its place is looked up again.
                size_t index = v.indexOf(a.get());
                if (index != RefVector<Action>::npos) stopAndDiscard(v.takeAt(index));
            }
        }
    }
    // Forget targets with nothing left to run.
    for (auto i = order_.begin(); i != order_.end();) {
        auto it = targets_.find(*i);
        if (it == targets_.end() || it->second.actions.empty()) {
            if (it != targets_.end()) targets_.erase(it);
            i = order_.erase(i);
        } else {
            ++i;
        }
    }
}

}  // namespace eng
