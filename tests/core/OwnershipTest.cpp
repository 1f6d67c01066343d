// Who keeps engine objects alive: parents their children, the dispatcher its listeners,
// the action manager its actions. Whatever is removed from inside a running callback
// lives until the frame ends and is freed then, once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// A node that says when it dies and runs test code from its update, draw and exit.
struct Probe : Node {
    // The node writes to the test's own flag: false from construction, true from the destructor.
    // The test can then ask whether the node is gone without touching its memory.
    explicit Probe(bool& gone) : gone_(gone) { gone_ = false; }
    ~Probe() override { gone_ = true; }
    static Probe* make(bool& gone) { return makeAuto<Probe>(gone); }
    void update(float) override {
        if (onUpdate) onUpdate();
    }
    void draw(Renderer&, const Affine&, uint8_t) override {
        if (onDraw) onDraw();
    }
    void onExit() override {
        // The hook runs ahead of the base class's exit work, so test code can change the tree in
        // the middle of a removal.
        if (onLeave) onLeave();
        Node::onExit();
    }
    std::function<void()> onUpdate, onDraw, onLeave;

private:
    bool& gone_;
};

// Expires when whatever holds the callback that captured it is freed.
struct Token {
    std::shared_ptr<int> held = std::make_shared<int>(0);
    // This must stay declared after the shared pointer, because members are initialised in that
    // order and the weak pointer is made from it. Once the test resets its own copy, only the
    // copies captured by callbacks keep the token from expiring.
    std::weak_ptr<int> watch = held;
    bool freed() const { return watch.expired(); }
};

struct Ownership : ::testing::Test {
    testing_support::HeadlessApp app{{}, false};
    Scene* scene = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        // The scene gets one frame to start before a test adds its nodes.
        app.frames(1);
    }
    void touch(TouchPhase phase) { Application::shared().injectTouch(phase, {10, 10}); }
};

TEST_F(Ownership, NodeRemovedInItsOwnTouchHandlerLivesThroughTheCallAndIsFreedAtFrameEnd) {
    bool gone = true;
    Probe* probe = Probe::make(gone);
    probe->setContentSize({100, 100});
    scene->addChild(probe);
    Token token;
    TouchListener* l = TouchListener::create();
    // The closure takes its own copy of the token, so the token's life shows how long the
    // dispatcher keeps this callback.
    l->onTouchBegan = [this, probe, &gone, held = token.held](Touch&) {
        probe->removeFromParent();  // the listener goes with the node when it dies
        log.push_back(gone ? "freed under the call" : "alive");
        // Reading a captured value after the removal checks that the closure itself still exists,
        // not just the node.
        log.push_back(*held == 0 ? "closure intact" : "closure damaged");
        return true;
    };
    l->onTouchEnded = [this](Touch&) { log.push_back("ended after removal"); };
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(l, probe);
    // From here the closure's copy is the only one, otherwise the token could never expire.
    token.held.reset();
    app.frames(1);  // the listener's creation reference is gone: the dispatcher alone holds it

    touch(TouchPhase::Began);
    EXPECT_FALSE(gone) << "freed before the frame ended";
    EXPECT_FALSE(token.freed());
    app.frames(1);
    // The handler claimed the touch by returning true, so the end of that touch would normally
    // reach it. The removed listener must not get it, and the log stays at two entries.
    touch(TouchPhase::Ended);
    EXPECT_TRUE(gone) << "the removed node leaked";
    EXPECT_TRUE(token.freed()) << "the removed listener leaked";
    EXPECT_EQ(log, (std::vector<std::string>{"alive", "closure intact"}));
}

TEST_F(Ownership, ListenersRemovedDuringADispatchGetNothingMoreAndAreFreed) {
    Node* node = Node::create();
    scene->addChild(node);
    Token front, back, fixed;
    TouchListener* backListener = TouchListener::create();
    TouchListener* fixedListener = TouchListener::create();
    TouchListener* frontListener = TouchListener::create();
    // Priority -1 puts this listener ahead of the other two, so it removes them while the same
    // touch is still on its way to them. Neither may log anything.
    frontListener->onTouchBegan = [this, backListener, fixedListener, held = front.held](Touch&) {
        log.push_back("front");
        TouchDispatcher::shared().removeListener(backListener);
        TouchDispatcher::shared().removeListener(fixedListener);
        return true;
    };
    frontListener->onTouchEnded = [this, frontListener, &front, held = front.held](Touch&) {
        TouchDispatcher::shared().removeListener(frontListener);  // inside its own callback
        // The token is asked through the test's reference while the closure holds its copy: an
        // expired token would mean that the closure was destroyed during its own call.
        log.push_back(front.freed() ? "freed under the call" : "front ended");
    };
    backListener->onTouchBegan = [this, held = back.held](Touch&) { log.push_back("back"); return true; };
    fixedListener->onTouchBegan = [this, held = fixed.held](Touch&) { log.push_back("fixed"); return true; };
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(backListener, node);
    TouchDispatcher::shared().addListenerWithFixedPriority(fixedListener, 1);
    TouchDispatcher::shared().addListenerWithFixedPriority(frontListener, -1);
    for (Token* t : {&front, &back, &fixed}) t->held.reset();
    app.frames(1);

    app.tap(10, 10);
    // The first tap removes all three listeners, so the second must add nothing to the log.
    app.tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"front", "front ended"}));
    EXPECT_TRUE(front.freed() && back.freed() && fixed.freed()) << "a removed listener leaked";
}

TEST_F(Ownership, ActionStoppingAnotherAndRemovingItsNodeKeepsTheNodeThroughTheCall) {
    bool gone = true;
    Probe* probe = Probe::make(gone);
    scene->addChild(probe);
    app.frames(1);  // only the parent holds it now
    Token first, second;
    // This action is due at 0.2 s, after the one at 0.1 s has stopped it by its tag. It therefore
    // has to vanish while the manager is working on the same node's actions.
    Action* later = Sequence::create({DelayTime::create(0.2), CallFunc::create([this, held = second.held] {
                                          log.push_back("stopped action ran");
                                      })});
    later->setTag(7);
    probe->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([this, probe, &gone,
                                                                                 held = first.held] {
                                           probe->stopActionByTag(7);
                                           probe->removeFromParent();
                                           log.push_back(gone ? "freed under the call" : "alive");
                                       })}));
    probe->runAction(later);
    first.held.reset();
    second.held.reset();
    // Thirty frames go well past both times, about frames 6 and 12, so a stopped action that lived
    // on would show in the log.
    app.frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"alive"}));
    EXPECT_TRUE(gone);
    EXPECT_TRUE(first.freed() && second.freed()) << "a finished or stopped action leaked";
}

TEST_F(Ownership, UpdateRemovingItselfAndALaterSiblingStopsTheSiblingAndFreesBoth) {
    bool firstGone = true, secondGone = true;
    Probe* first = Probe::make(firstGone);
    Probe* second = Probe::make(secondGone);
    scene->addChild(first);
    scene->addChild(second);
    app.frames(1);
    // The first node's update is scheduled first, so it runs before its sibling's in the same
    // frame. Removing the sibling here must cancel an update that is already next in line.
    first->onUpdate = [&] {
        second->removeFromParent();
        first->removeFromParent();
        log.push_back(firstGone || secondGone ? "freed under the call" : "alive");
    };
    second->onUpdate = [&] { log.push_back("removed sibling updated"); };
    first->scheduleUpdate();
    second->scheduleUpdate();
    // A second frame shows that the first node's update is gone too, otherwise "alive" would be
    // logged twice.
    app.frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"alive"}));
    EXPECT_TRUE(firstGone && secondGone);
}

TEST_F(Ownership, DrawRemovingNodesMidVisitFinishesTheFrame) {
    bool gones[3] = {true, true, true};
    Probe* probes[3];
    for (int i = 0; i < 3; ++i) {
        probes[i] = Probe::make(gones[i]);
        // The index doubles as the z order, so node 0 draws first and removes node 1 before its
        // turn.
        scene->addChild(probes[i], i);
    }
    probes[0]->onDraw = [&] {
        probes[1]->removeFromParent();
        probes[0]->removeFromParent();
        log.push_back(gones[0] || gones[1] ? "freed under the call" : "alive");
    };
    app.frames(1);
    Application::shared().renderFrame();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    ASSERT_FALSE(log.empty()) << "nothing was drawn";
    // Only the first entry is compared, as the test does not rely on how many draws took place.
    EXPECT_EQ(log.front(), "alive");
    app.frames(1);
    EXPECT_TRUE(gones[0] && gones[1]);
    EXPECT_FALSE(gones[2]);
}

TEST_F(Ownership, WalkingChildrenWhileRemovingThemNeverRevisitsOrReadsPastTheEnd) {
    std::set<Node*> original;
    for (int i = 0; i < 4; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        original.insert(n);
    }
    std::vector<Node*> seen;
    // The loop walks the live list while shrinking it. Skipping a child is allowed: if the list
    // closes up, removing child 0 moves child 1 into its slot and the next step meets child 2.
    for (Node* c : scene->getChildren()) {
        seen.push_back(c);
        c->removeFromParent();
    }
    std::set<Node*> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size()) << "a child was visited twice";
    for (Node* n : seen) EXPECT_TRUE(original.count(n)) << "read a slot past the end";
    // Each child was either seen and removed or is still in the scene, so the two counts must add
    // up to 4.
    EXPECT_EQ(seen.size() + scene->getChildrenCount(), original.size());
}

TEST_F(Ownership, AParentFreesItsChildrenOnceWhenItGoes) {
    bool parentGone = true, kept = true, removed = true;
    Probe* parent = Probe::make(parentGone);
    Probe* keptChild = Probe::make(kept);
    Probe* removedChild = Probe::make(removed);
    parent->addChild(keptChild);
    parent->addChild(removedChild);
    scene->addChild(parent);
    app.frames(1);
    // One child leaves before its parent and the other goes down with it. All three must outlast
    // the calls and be gone after the same frame.
    removedChild->removeFromParent();
    parent->removeFromParent();
    EXPECT_FALSE(parentGone || kept || removed);
    app.frames(1);
    EXPECT_TRUE(parentGone && kept && removed);
}

TEST_F(Ownership, ExitHandlerRemovingAnEarlierSiblingStillRemovesTheRightChild) {
    bool earlierGone = true, leavingGone = true, laterGone = true;
    Probe* earlier = Probe::make(earlierGone);
    Probe* leaving = Probe::make(leavingGone);
    Probe* later = Probe::make(laterGone);
    for (Probe* p : {earlier, leaving, later}) scene->addChild(p);
    app.frames(1);
    // The children are earlier, leaving, later, with the leaving node at index 1. Its exit handler
    // takes out index 0, which moves it to 0 and the later node to 1. A removal that trusted the
    // index found beforehand would then drop the wrong child.
    leaving->onLeave = [earlier] { earlier->removeFromParent(); };
    leaving->removeFromParent();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], later);
    EXPECT_EQ(later->getParent(), scene);
    app.frames(1);
    EXPECT_TRUE(earlierGone && leavingGone);
    EXPECT_FALSE(laterGone);
}

}  // namespace
