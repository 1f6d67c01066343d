/*
 * Registers listeners and back-key handlers in a fresh running scene, sends a simulated tap or
 * back key, and checks who was called. The callbacks append to one shared log, so a single
 * comparison covers the order of calls as well as who was left out. Callbacks capture the fixture,
 * and the listeners are found through the shared dispatcher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "support/Harness.h"

using namespace eng;

namespace {

struct TouchFixture : ::testing::Test {
    testing_support::HeadlessApp app{{}, false};
    Scene* scene = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        app.frames(1);
    }
    // The targets share one size and the default position, so a tap at (50, 50) lies inside them
    // and only z, swallowing and the claim decide who hears it.
    Node* target(const std::string& name, int z, bool swallow, bool claim = true) {
        auto* n = Node::create();
        n->setContentSize({100, 100});
        scene->addChild(n, z);
        auto* l = TouchListener::create();
        l->swallowTouches = swallow;
        l->onTouchBegan = [this, name, claim](Touch&) { log.push_back(name + ":began"); return claim; };
        l->onTouchEnded = [this, name](Touch&) { log.push_back(name + ":ended"); };
        TouchDispatcher::shared().addListenerWithSceneGraphPriority(l, n);
        return n;
    }
};

TEST_F(TouchFixture, FrontMostSwallowingListenerTakesTheTouch) {
    target("back", 1, true);
    target("front", 2, true);
    app.tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:ended"}));
}

TEST_F(TouchFixture, NonSwallowingListenersAllSeeTheTouchFrontFirst) {
    target("back", 1, false);
    target("front", 2, false);
    // Being in front, this one is asked first. Its false answer neither stops the touch nor earns
    // it an end call.
    target("declines", 3, false, false);
    app.tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"declines:began", "front:began", "back:began", "front:ended",
                                             "back:ended"}));
}

TEST_F(TouchFixture, FixedPrioritiesBracketTheSceneGraph) {
    target("graph", 5, false);
    // Registered as 1 and then -1, so the expected log shows that the priority decides and not the
    // order of registration. Negative runs before the graph, positive after it.
    for (int p : {1, -1}) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [this, p](Touch&) { log.push_back("fixed" + std::to_string(p)); return true; };
        TouchDispatcher::shared().addListenerWithFixedPriority(l, p);
    }
    app.tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1", "graph:began", "fixed1", "graph:ended"}));
}

TEST_F(TouchFixture, PausedOrRemovedNodesGetNoTouches) {
    Node* paused = target("paused", 2, true);
    Node* removed = target("removed", 3, true);
    target("open", 1, true);
    // Both nodes lie in front of "open" and would swallow the tap if they still took part.
    paused->pause();
    removed->removeFromParent();
    app.tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"open:began", "open:ended"}));
}

TEST_F(TouchFixture, ListenerNodeRemovingItselfInBeganIsSafe) {
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = TouchListener::create();
    l->swallowTouches = true;
    l->onTouchBegan = [n](Touch&) {
        // The node leaves the scene while its own callback is running, and the touch is claimed
        // afterwards. The end call must still not arrive.
        n->removeFromParent();
        return true;
    };
    l->onTouchEnded = [this](Touch&) { log.push_back("ended after removal"); };
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(l, n);
    app.tap(10, 10);
    app.frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, BackKeyGoesToTheFrontMostHandler) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    TouchDispatcher::shared().addBackKeyHandler(a, [this] { log.push_back("a"); });
    TouchDispatcher::shared().addBackKeyHandler(b, [this] { log.push_back("b"); });
    EXPECT_TRUE(TouchDispatcher::shared().dispatchBackKey());
    b->removeFromParent();
    app.frames(1);
    EXPECT_TRUE(TouchDispatcher::shared().dispatchBackKey());
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
