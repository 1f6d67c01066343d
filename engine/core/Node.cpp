/*
 * Keeps the scene tree: parent links, draw order, transforms, life cycle and drawing. A child
 * added to a running node enters at once; a removed one gets its exit calls, then optional
 * cleanup, then a release put off to the frame's end. Actions and timers live in the Director's
 * managers under the node's pointer, so entering resumes them and exiting pauses them. Adding or
 * reordering marks the child list dirty, and visit and frontMost sort it before they walk it.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
// Shared by all nodes: a larger number means added or reordered later, which breaks ties between
// equal z orders.
unsigned long g_arrivalCounter = 0;
}

Node* Node::create() { return makeAuto<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A node can die without a cleanup (never added, or removed with cleanup=false).
    Director::shared().getActionManager().forgetTarget(this);
    Director::shared().getScheduler().unscheduleAllForTarget(this);
    TouchDispatcher::shared().removeListenersForNode(this);
    // A child that someone else still holds outlives this node, so its parent link must not
    // dangle.
    for (Node* c : children_) c->parent_ = nullptr;
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z) {
    if (!child || child->parent_) return;  // a node has one parent
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child->parent_) return;
    // Set after the parent check, so a refused child keeps its old tag, and before insertion, so
    // its onEnter already sees the new one.
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child->parent_) return;
    child->name_ = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrivalCounter;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a node that is not running yet, the child's enter calls come later, with the parent's
    // own.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive even if one of its exit handlers removes it from the
    // list.
    RefPtr<Node> child = children_[index];
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, a running child's timers and actions stay registered, paused by onExit, and
    // go on if it enters again.
    if (cleanup) child->cleanup();
    // Exit handlers may have reordered or removed children, this one included.
    index = children_.indexOf(child.get());
    if (index == RefVector<Node>::npos) return;
    child->parent_ = nullptr;
    // Deferred: the child may be the one whose callback is running right now.
    releaseAtFrameEnd(children_.takeAt(index));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    size_t index = children_.indexOf(child);
    if (index != RefVector<Node>::npos) detachChild(index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// The size is read again each round, so children that an exit handler adds are removed too.
// Overrides of removeChild are not called on this path.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = z;
    // Reordering counts as a new arrival, even with the same z. If A (arrival 1) and B (arrival 2)
    // both have z 0 and A is reordered to 0, A gets 3 and now draws after B.
    child->orderOfArrival_ = ++g_arrivalCounter;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // Going through the parent marks its list for sorting; writing the field alone would leave the
    // old draw order.
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    children_.stableSort([](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
    float rad = -rotation_ * static_cast<float>(M_PI) / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // Makes the anchor land on position_. With size 100x50, anchor (0.5, 0.5), scale 2, no
    // rotation and position (200, 100), tx is 200 - 2 * 50 = 100 and ty is 100 - 2 * 25 = 50.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so a local point passes through the nearest
    // transform first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverse().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

// Axis-aligned box around the four transformed corners. Taking min and max keeps width and height
// non-negative under mirroring, and a 100x50 node turned by 90 degrees gives a box of 50x100.
static Rect boundsOf(const Affine& t, const Size& s) {
    Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Node::getBoundingBox() const { return boundsOf(nodeToParentTransform(), contentSize_); }

Rect Node::getWorldBoundingBox() const { return boundsOf(nodeToWorldTransform(), contentSize_); }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::onEnter() {
    // Set before the children are walked, so a child added meanwhile is entered by insertChild,
    // and the running_ test below keeps a sibling from entering twice. An override has to call
    // this version, or the node's timers and actions stay paused.
    running_ = true;
    resume();
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids = children_.snapshot();
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids = children_.snapshot();
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids = children_.snapshot();
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> kids = children_.snapshot();
    // Children exit first, while this node still counts as running; its own timers and actions
    // pause after them.
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    pause();
    running_ = false;
}

// Unlike pause, this drops the work for good: adding the node again does not bring its actions or
// timers back.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started before the node enters is registered as paused, and the resume in onEnter
    // sets it going.
    Director::shared().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::shared().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { Director::shared().getActionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { Director::shared().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::shared().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::shared().getActionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    // The lambda holds a bare this, which stays valid because the destructor unschedules
    // everything under this target.
    Director::shared().getScheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, !running_);
}
void Node::unscheduleUpdate() { Director::shared().getScheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    Director::shared().getScheduler().schedule(std::move(fn), this, interval, Scheduler::kRepeatForever, 0.f,
                                               !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    Director::shared().getScheduler().schedule(std::move(fn), this, 0.f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Director::shared().getScheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::shared().getScheduler().isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() { Director::shared().getScheduler().unscheduleAllForTarget(this); }

void Node::pause() {
    Director::shared().getScheduler().pauseTarget(this);
    Director::shared().getActionManager().pauseTarget(this);
}

void Node::resume() {
    Director::shared().getScheduler().resumeTarget(this);
    Director::shared().getActionManager().resumeTarget(this);
}

uint8_t Node::displayedOpacity(uint8_t parentOpacity) const {
    // Adding 127 rounds to the nearest value: 200 under a parent at 200 gives (40000 + 127) / 255
    // = 157, where plain division would give 156. A parent at 255 leaves the opacity unchanged.
    return static_cast<uint8_t>((static_cast<unsigned>(opacity_) * parentOpacity + 127) / 255);
}

void Node::visit(Renderer& r, const VisitState& parent) {
    if (!visible_) return;
    sortChildren();
    VisitState mine;
    mine.transform = parent.transform * nodeToParentTransform();
    uint8_t shown = displayedOpacity(parent.parentOpacity);
    // With cascading off the children start again from 255, so a fade coming from further up stops
    // here as well.
    mine.parentOpacity = cascadeOpacity_ ? shown : 255;
    // Both loops share i and depend on the sort above. With z orders -1, 0 and 3, the first loop
    // draws -1, then the node draws itself, then 0 and 3 go on top.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(r, mine);
    draw(r, mine.transform, shown);
    for (; i < children_.size(); ++i) children_[i]->visit(r, mine);
}

Node* frontMost(Node* n, const std::function<bool(Node*)>& match) {
    // Draw order: children below 0, the node, the rest; the last visible match is in front.
    if (!n || !n->isVisible()) return nullptr;
    // Sorting here matters because a child may have been added or reordered since the last visit.
    n->sortChildren();
    // Later matches overwrite earlier ones, so the whole visible subtree is searched. Ancestors of
    // the starting node are not checked for visibility.
    Node* found = nullptr;
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        if (Node* f = frontMost(kids[i], match)) found = f;
    if (match(n)) found = n;
    for (; i < kids.size(); ++i)
        if (Node* f = frontMost(kids[i], match)) found = f;
    return found;
}

}  // namespace eng
