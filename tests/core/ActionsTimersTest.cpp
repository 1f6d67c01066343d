/*
 * Checks that actions and timers come due on the expected frame, with 60 frames making one second.
 * Tests hang nodes on the scene the fixture starts, advance the app by whole frames, then read
 * flags, counters or node properties that the callbacks changed. Further tests follow nodes that
 * are paused, outside the scene, dropped with a replaced scene or removed in their own callback,
 * where the callbacks must wait, stop or still find the node alive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "support/Harness.h"

using namespace eng;

namespace {

struct Fixture : ::testing::Test {
    testing_support::HeadlessApp app{{}, false};
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        // One frame passes here, so the counts in the tests begin after the scene's first frame.
        app.frames(1);
    }
    // Runs frames until `done` turns true; returns the frame number (1-based), or -1.
    int framesUntil(const bool& done, int limit = 600) {
        // The flag is a reference that a callback writes through, so it is read again after each
        // frame. The check follows the frame, which makes 1 the smallest answer, even for a flag
        // set before the call.
        for (int f = 1; f <= limit; ++f) {
            app.frames(1);
            if (done) return f;
        }
        return -1;
    }
};

TEST_F(Fixture, DelayedCallFiresOnTheExactFrame) {
    struct Case { double delay; int frame; };
    // The frame is the delay times 60: 0.25 s gives 15. A zero delay still needs one frame,
    // because the sequence advances only when a frame runs.
    for (Case c : {Case{1.0, 60}, Case{0.25, 15}, Case{0.5, 30}, Case{2.0, 120}, Case{0.0, 1}}) {
        SCOPED_TRACE(c.delay);
        bool fired = false;
        auto* n = Node::create();
        scene->addChild(n);
        n->runAction(Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] { fired = true; })}));
        EXPECT_EQ(framesUntil(fired), c.frame);
        // Each case gets its own node, and this one leaves before the flag its callback refers to
        // goes out of scope.
        n->removeFromParent();
    }
}

TEST_F(Fixture, ScheduleOnceAndRepeatingTimers) {
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> once, every;
    unsigned long start = Director::shared().frameCount();
    n->scheduleOnce([&](float) { once.push_back(Director::shared().frameCount() - start); }, 0.5f, "once");
    n->schedule([&](float) { every.push_back(Director::shared().frameCount() - start); }, 0.25f, "every");
    // The one-shot is due at frame 30 and the repeating timer at 15, 30, 45 and 60. Frame 61 is
    // there to show that nothing fires twice at the end.
    app.frames(61);
    EXPECT_EQ(once, (std::vector<unsigned long>{30}));
    EXPECT_EQ(every, (std::vector<unsigned long>{15, 30, 45, 60}));
    EXPECT_FALSE(n->isScheduled("once"));
    n->unschedule("every");
    // Without the unschedule, frames 75 and 90 would fall in this stretch and the count would be
    // 6.
    app.frames(30);
    EXPECT_EQ(every.size(), 4u);
}

TEST_F(Fixture, IntervalActionsReachTheirEndExactly) {
    auto* n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 10);
    // The steps end at frames 30, 45 and 60. The two actions in the spawn share the middle 15
    // frames, so scale and opacity are both checked at 45.
    n->runAction(Sequence::create({MoveBy::create(0.5, {100, 0}), Spawn::create({ScaleTo::create(0.25, 2.f),
                                                                                 FadeTo::create(0.25, 0)}),
                                   MoveTo::create(0.25, {0, 0})}));
    app.frames(30);
    // MoveBy adds to the position at its start: 10 + 100 = 110.
    EXPECT_FLOAT_EQ(n->getPositionX(), 110.f);
    app.frames(15);
    EXPECT_FLOAT_EQ(n->getScale(), 2.f);
    EXPECT_EQ(n->getOpacity(), 0);
    app.frames(15);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Fixture, RepeatAndEaseEndOnTarget) {
    auto* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++calls; })}), 3));
    n->runAction(EaseInOut(MoveTo::create(0.5, {50, 50}), 2.f));
    // Both actions run side by side: three rounds of 0.1 s take 18 frames, while the eased move
    // needs all 30 and must land on its target without rounding error.
    app.frames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getPosition(), Vec2(50, 50));
}

TEST_F(Fixture, PausedTargetHoldsItsTimersAndActions) {
    auto* n = Node::create();
    scene->addChild(n);
    bool fired = false;
    n->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { fired = true; })}));
    n->pause();
    app.frames(60);
    EXPECT_FALSE(fired);
    n->resume();
    // Paused time does not count towards the delay. The 60 frames above are twice what it needs,
    // yet the full 30 are still to run after the resume.
    app.frames(30);
    EXPECT_TRUE(fired);
}

// What the action manager knew of a node dies with it: a new node built at the same
// address (the allocator hands freed blocks straight back) and not yet in the scene
// must not have its actions run as the dead, running node's were.
TEST_F(Fixture, ANodeBornWhereARunningOneDiedWaitsForTheScene) {
    alignas(Node) unsigned char storage[sizeof(Node)];
    auto* old = new (storage) Node();
    old->runAction(DelayTime::create(10));
    old->resume();  // as a node in the scene runs (adding it would leave a frame-end release)
    old->stopAllActions();
    old->~Node();

    auto* reborn = new (storage) Node();
    bool fired = false;
    reborn->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { fired = true; })}));
    // Ten frames exceed the 6 that the delay takes, so a running state carried over from the old
    // node would fire the callback here.
    app.frames(10);
    EXPECT_FALSE(fired);
    scene->addChild(reborn);
    app.frames(10);
    EXPECT_TRUE(fired);
    reborn->removeFromParent();
    app.frames(1);  // the scene's reference goes at the frame's end
    reborn->~Node();
}

TEST_F(Fixture, ReplacedSceneDropsPendingTimersAndActions) {
    bool timer = false, action = false;
    auto* layer = Layer::create();
    scene->addChild(layer);
    layer->scheduleOnce([&](float) { timer = true; }, 0.5f, "later");
    layer->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { action = true; })}));
    Director::shared().replaceScene(Scene::create());
    // Two seconds is four times the delay, so anything left over from the old scene would have
    // fired by now.
    app.frames(120);
    EXPECT_FALSE(timer);
    EXPECT_FALSE(action);
}

TEST_F(Fixture, FadeTransitionHandsOverAfterItsDuration) {
    auto* next = Scene::create();
    bool entered = false;
    auto* layer = Layer::create();
    next->addChild(layer);
    layer->scheduleOnce([&](float) { entered = true; }, 0.f, "enter");
    Director::shared().replaceScene(TransitionFade::create(0.5, next));
    app.frames(29);
    EXPECT_NE(Director::shared().getRunningScene(), next);
    // The fade takes 30 frames: the old side still holds at 29, and by 31 the new scene runs and
    // its zero-delay timer has fired.
    app.frames(2);
    EXPECT_EQ(Director::shared().getRunningScene(), next);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(TouchDispatcher::shared().isEnabled());
}

TEST_F(Fixture, NodeRemovingItselfInItsOwnCallbackStaysValid) {
    // Under AddressSanitizer a use after free here fails the run.
    auto* n = Node::create();
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([n, &after] {
                                       n->removeFromParent();
                                       n->setPosition(1, 1);  // still alive until the frame ends
                                       ++after;
                                   }),
                                   CallFunc::create([&after] { ++after; })}));
    auto* m = Node::create();
    scene->addChild(m);
    m->runAction(Sequence::create({DelayTime::create(0.1), RemoveSelf::create()}));
    // This timer and the RemoveSelf above both fall due around frame 6, so removing the same node
    // by two routes must do no harm.
    m->scheduleOnce([m](float) { m->removeFromParent(); }, 0.1f, "again");
    app.frames(20);
    EXPECT_EQ(after, 1);  // the removal stopped the rest of the sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Fixture, ChildAddedToRunningParentStartsRunning) {
    auto* parent = Node::create();
    scene->addChild(parent);
    auto* child = Node::create();
    bool fired = false;
    child->scheduleOnce([&](float) { fired = true; }, 0.f, "go");  // added paused, not running yet
    parent->addChild(child);
    app.frames(2);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(fired);
}

}  // namespace
