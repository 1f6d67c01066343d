// A room move builds the new view once, in the scene it ends in, behind the black cover.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "support/Harness.h"

namespace {

KelGame* runningGame() {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
}

std::string pictureOf(const KelGame* g) {
    const eng::Node* pic = g ? g->mainPicture() : nullptr;
    return pic ? pic->getName() : "";
}

TEST(RoomMove, TheNewSceneBuildsTheViewOnceAndHoldsTapsTillTheMoveEnds) {
    testing_support::HeadlessApp app;
    KelD::setIt("PlayedOnce", 1);
    KelD::setIt("LastRroomID", 3);
    KelD::setIt("LastDirID", 0);
    eng::Director::shared().replaceScene(KelGame::createScene());
    app.frames(1);
    eng::RefPtr<KelGame> old(runningGame());
    ASSERT_TRUE(old);
    old->touchEventTool(old->btnBack, eng::ui::TouchEventType::BEGAN);  // view 30 leads back to 12

    app.seconds(0.55);
    KelGame* next = runningGame();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old.get());
    EXPECT_NE(old->getChildByName("30.jpg"), nullptr);
    EXPECT_EQ(old->getChildByName("12.jpg"), nullptr) << "the scene left never built the new view";
    EXPECT_EQ(pictureOf(next), "12.jpg");
    eng::Node* cover = next->getChildByName("moveRoomCover");
    ASSERT_NE(cover, nullptr);
    EXPECT_GT(cover->getOpacity(), 150) << "still fading out";
    next->touchEventTool(next->btnRight, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(dirID, 2) << "taps wait for the move's end";

    app.seconds(0.6);  // past 1.1 s
    EXPECT_EQ(runningGame(), next);
    EXPECT_EQ(next->getChildByName("moveRoomCover"), nullptr);
    EXPECT_EQ(KelD::itKey("NoTouchMovingRoom"), 0);
    next->touchEventTool(next->btnRight, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(dirID, 3);
}

// The photo behind a door is ready before the door is used, so the move's first frame in
// the new scene does not decode it.
TEST(RoomMove, TheViewBehindADoorIsDecodedAheadWhileTheDoorIsInSight) {
    testing_support::HeadlessApp app;
    const struct {
        int view;
        const char* behind;
    } doors[] = {{12, "30.jpg"}, {13, "23.jpg"}};
    for (const auto& d : doors) {
        eng::TextureCache::shared().removeAll();
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", d.view / 10);
        KelD::setIt("LastDirID", d.view % 10);
        eng::Director::shared().replaceScene(KelGame::createScene());
        EXPECT_EQ(eng::TextureCache::shared().find(d.behind), nullptr) << d.view;
        for (int i = 0; i < 400 && !eng::TextureCache::shared().find(d.behind); ++i) {
            app.frames(1);
            SDL_Delay(5);  // the decoding worker runs in real time
        }
        EXPECT_NE(eng::TextureCache::shared().find(d.behind), nullptr) << d.view;
    }
}

// Back where the player just was, everything that view and its neighbours draw is still
// there: kept unused within the budget, not decoded a second time.
TEST(RoomMove, GoingBackToTheViewJustLeftDecodesNothing) {
    testing_support::HeadlessApp app;
    auto& cache = eng::TextureCache::shared();
    purgeCach = true;  // as the title sets it
    auto settle = [&](double seconds) {
        app.seconds(seconds);
        for (int i = 0; i < 400 && cache.decodingAhead(); ++i) {
            app.frames(1);
            SDL_Delay(5);  // the decoding worker runs in real time
        }
        ASSERT_FALSE(cache.decodingAhead());
    };
    const struct {
        const char* trip;
        std::function<void(KelGame*)> out, back;
        double seconds;
    } trips[] = {
        {"a turn and back", [](KelGame* g) { g->touchEventTool(g->btnLeft, eng::ui::TouchEventType::BEGAN); },
         [](KelGame* g) { g->touchEventTool(g->btnRight, eng::ui::TouchEventType::BEGAN); }, 0.5},
        {"through the door and back", [](KelGame* g) { g->makeDetailView("move30"); },
         [](KelGame* g) { g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN); }, 1.5},
    };
    for (const auto& t : trips) {
        cache.removeAll();
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", 1);
        KelD::setIt("LastDirID", 2);
        eng::Director::shared().replaceScene(KelGame::createScene());
        settle(0.1);
        t.out(runningGame());
        settle(t.seconds);
        ASSERT_NE(pictureOf(runningGame()), "12.jpg") << t.trip;
        const size_t decodes = cache.decodeCount();
        t.back(runningGame());
        settle(t.seconds);
        EXPECT_EQ(pictureOf(runningGame()), "12.jpg") << t.trip;
        EXPECT_EQ(cache.decodeCount(), decodes) << t.trip;
    }
}

}  // namespace
