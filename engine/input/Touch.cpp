/*
 * Routes touches and the back key to listeners. A touch that begins is offered to the listeners in
 * ordered() sequence, and those that accept are kept in claimed_ under its id; the later phases of
 * that touch go to them alone. Callbacks may add or remove listeners, so dispatch() runs on copies
 * that hold references and checks registration before each call. The back key uses the same draw
 * order but goes to one handler only.
 */
#include "engine/input/Touch.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

TouchListener* TouchListener::create() { return makeAuto<TouchListener>(); }

TouchDispatcher& TouchDispatcher::shared() {
    // Never deleted, so destructors that run at program exit can still reach it.
    static TouchDispatcher* d = new TouchDispatcher();
    return *d;
}

void TouchDispatcher::addListenerWithSceneGraphPriority(TouchListener* l, Node* node) {
    if (!l || !node || isRegistered(l)) return;
    // The node is not retained, so its listeners must be removed before it dies. Priority 0 marks
    // a scene-graph listener, which is why the fixed variant refuses it.
    l->node_ = node;
    l->priority_ = 0;
    listeners_.push_back(l);
}

void TouchDispatcher::addListenerWithFixedPriority(TouchListener* l, int priority) {
    if (!l || priority == 0 || isRegistered(l)) return;
    l->node_ = nullptr;
    l->priority_ = priority;
    listeners_.push_back(l);
}

bool TouchDispatcher::isRegistered(const TouchListener* l) const {
    return listeners_.contains(l);
}

void TouchDispatcher::removeListener(TouchListener* l) {
    size_t index = listeners_.indexOf(l);
    if (index == RefVector<TouchListener>::npos) return;
    RefPtr<TouchListener> removed = listeners_.takeAt(index);
    // Touches it had claimed stop reaching it, even midway through a drag.
    for (auto& [id, v] : claimed_)
        v.erase(std::remove_if(v.begin(), v.end(), [l](const RefPtr<TouchListener>& p) { return p.get() == l; }),
                v.end());
    l->node_ = nullptr;
    releaseAtFrameEnd(std::move(removed));  // may be inside its own callback
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    // Gathered first, because removeListener() alters listeners_ and would upset the loop.
    std::vector<TouchListener*> doomed;
    for (TouchListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (TouchListener* l : doomed) removeListener(l);
    removeBackKeyHandlers(node);
}

void TouchDispatcher::removeAll() {
    for (auto& l : listeners_.snapshot()) removeListener(l.get());
    claimed_.clear();
    back_.clear();
}

namespace {
// Draw order of every node in the running scene, back to front.
void collectOrder(Node* n, std::unordered_map<const Node*, int>& order, int& counter) {
    // Children with negative z come before their parent: with z -1 and 2 the order is child 0,
    // parent 1, child 2. The split needs the children sorted.
    n->sortChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectOrder(kids[i], order, counter);
    order[n] = counter++;
    for (; i < kids.size(); ++i) collectOrder(kids[i], order, counter);
}
}  // namespace

std::vector<TouchListener*> TouchDispatcher::ordered() const {
    std::unordered_map<const Node*, int> order;
    int counter = 0;
    if (Scene* s = Director::shared().getRunningScene()) collectOrder(s, order, counter);
    std::vector<TouchListener*> before, graph, after;
    for (TouchListener* l : listeners_) {
        if (!l->enabled) continue;
        // A scene-graph listener is heard only while its node is in the running scene, running and
        // not paused; the lookup in order comes first, so a node outside the tree is not
        // dereferenced.
        if (l->priority_ < 0) before.push_back(l);
        else if (l->priority_ > 0) after.push_back(l);
        else if (l->node_ && order.count(l->node_) && l->node_->isRunning() &&
                 !Director::shared().getScheduler().isTargetPaused(l->node_))
            graph.push_back(l);
    }
    auto byPriority = [](TouchListener* a, TouchListener* b) { return a->priority_ < b->priority_; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Highest draw order first; listeners on one node keep the order they were added in.
    std::stable_sort(graph.begin(), graph.end(),
                     [&](TouchListener* a, TouchListener* b) { return order[a->node_] > order[b->node_]; });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        Touch t;
        t.id = id;
        t.location = t.previous = t.start = location;
        touches_[id] = t;
        claimed_[id].clear();
        // The touch is recorded even when disabled, so its later phases are found but reach
        // nobody. Disabling later does not stop the phases of a touch already claimed.
        if (!enabled_) return;
        std::vector<RefPtr<TouchListener>> list;
        for (TouchListener* l : ordered()) list.emplace_back(l);
        for (auto& l : list) {
            if (!isRegistered(l.get()) || !l->enabled || !l->onTouchBegan) continue;
            Touch copy = touches_[id];
            if (l->onTouchBegan(copy)) {
                claimed_[id].push_back(l);
                if (l->swallowTouches) break;
            }
        }
        return;
    }
    auto tit = touches_.find(id);
    if (tit == touches_.end()) return;
    tit->second.previous = tit->second.location;
    tit->second.location = location;
    Touch touch = tit->second;
    std::vector<RefPtr<TouchListener>> claimed = claimed_[id];
    // Dropped before the callbacks run, so one that calls cancelAll() does not get this touch
    // again.
    if (phase != TouchPhase::Moved) {
        claimed_.erase(id);
        touches_.erase(id);
    }
    for (auto& l : claimed) {
        if (!isRegistered(l.get())) continue;
        Touch copy = touch;
        switch (phase) {
            case TouchPhase::Moved: if (l->onTouchMoved) l->onTouchMoved(copy); break;
            case TouchPhase::Ended: if (l->onTouchEnded) l->onTouchEnded(copy); break;
            case TouchPhase::Cancelled: if (l->onTouchCancelled) l->onTouchCancelled(copy); break;
            default: break;
        }
    }
}

void TouchDispatcher::cancelAll() {
    std::vector<int> ids;
    // Ids are copied because each cancel erases from touches_.
    for (auto& [id, t] : touches_) ids.push_back(id);
    for (int id : ids) dispatch(TouchPhase::Cancelled, id, touches_[id].location);
}

void TouchDispatcher::addBackKeyHandler(Node* node, std::function<void()> fn) {
    back_.push_back({node, std::move(fn)});
}

void TouchDispatcher::removeBackKeyHandlers(const Node* node) {
    back_.erase(std::remove_if(back_.begin(), back_.end(), [node](const BackHandler& b) { return b.node == node; }),
                back_.end());
}

bool TouchDispatcher::dispatchBackKey() {
    std::unordered_map<const Node*, int> order;
    int counter = 0;
    Scene* s = Director::shared().getRunningScene();
    if (!s || !enabled_) return false;
    collectOrder(s, order, counter);
    const BackHandler* best = nullptr;
    // The strict comparison lets the first handler added win among those on one node.
    for (auto& b : back_)
        if (order.count(b.node) && b.node->isRunning() && (!best || order[b.node] > order[best->node])) best = &b;
    if (!best) return false;
    // Copied, as the call may remove its own handler and destroy the original.
    auto fn = best->fn;
    fn();
    return true;
}

}  // namespace eng
