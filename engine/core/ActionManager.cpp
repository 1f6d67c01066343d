#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::discard(Action* a) { a->autorelease(); }

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = targets_.find(action->getTarget());
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    auto pos = std::find(v.begin(), v.end(), action);
    if (pos == v.end()) return;
    v.erase(pos);
    action->stop();
    discard(action);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    for (auto i = v.begin(); i != v.end(); ++i) {
        if ((*i)->getTag() == tag) {
            Action* a = *i;
            v.erase(i);
            a->stop();
            discard(a);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<Action*> v;
    v.swap(it->second.actions);
    for (Action* a : v) {
        a->stop();
        discard(a);
    }
}

void ActionManager::removeAllActions() {
    for (auto& [t, e] : targets_) {
        for (Action* a : e.actions) discard(a);
        e.actions.clear();
    }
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
        if (it == targets_.end() || it->second.paused || it->second.actions.empty()) continue;
        RefPtr<Node> keepTarget(const_cast<Node*>(t));
        std::vector<RefPtr<Action>> snapshot(it->second.actions.begin(), it->second.actions.end());
        for (auto& a : snapshot) {
            // Skip actions removed by an earlier callback of this frame.
            auto e = targets_.find(t);
            if (e == targets_.end() || e->second.paused) break;
            auto& v = e->second.actions;
            if (std::find(v.begin(), v.end(), a.get()) == v.end()) continue;
            a->step(dt);
            if (a->isDone()) {
                auto& v2 = targets_[t].actions;
                auto pos = std::find(v2.begin(), v2.end(), a.get());
                if (pos != v2.end()) {
                    v2.erase(pos);
                    a->stop();
                    discard(a.get());
                }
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
