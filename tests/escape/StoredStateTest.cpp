// The game scene against what it reads from the store and the platform: positions out
// of range, the back key over the item view, the opening video off Android.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Menu.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelData.h"
#include "support/Harness.h"

namespace {

KelGame* startGame(testing_support::HeadlessApp& app) {
    eng::Director::shared().replaceScene(KelGame::createScene());
    app.frames(1);
    eng::Scene* s = eng::Director::shared().getRunningScene();
    return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
}

}  // namespace

TEST(StoredPosition, OutOfRangeRoomsAndDirectionsStartAtTheBeach) {
    struct Case {
        int room, dir;
        int wantRoom, wantDir;
    };
    const Case cases[] = {
        {1, 3, 1, 3},  {2, 3, 2, 3},   {3, 0, 3, 0},                    // views that exist stay
        {2147483647, 2, 0, 2}, {0, 2147483647, 0, 2}, {-2147483647 - 1, 0, 0, 2},
        {0, -1, 0, 2}, {2, 0, 0, 2},   {3, 1, 0, 2}, {4, 0, 0, 2},     // no such view
    };
    testing_support::HeadlessApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + "/" + std::to_string(c.dir));
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", c.room);
        KelD::setIt("LastDirID", c.dir);
        KelGame* game = startGame(app);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(roomID, c.wantRoom);
        EXPECT_EQ(dirID, c.wantDir);
        EXPECT_NE(game->mainPicture(), nullptr) << "a view is shown";
    }
}

// Escape does what a tap does on the front-most layer: over an open close-up, the
// item view closes first and the close-up stays.
TEST(BackKey, ClosesTheItemViewBeforeTheCloseUpBehindIt) {
    testing_support::HeadlessApp app;
    KelD::setIt("PlayedOnce", 1);
    KelD::setIt("LastRroomID", 0);
    KelD::setIt("LastDirID", 2);
    KelData::shared()->savePartsArray({"p_glass.png"});
    KelGame* game = startGame(app);
    ASSERT_NE(game, nullptr);
    game->makeDetailView("02bar");
    app.frames(1);
    ASSERT_EQ(game->viewMode, 2);
    InventoryBar& bar = game->inventory();
    bar.partsIconTouched(bar.slot(0));
    bar.partsIconTouched(bar.slot(0));
    app.frames(1);
    ASSERT_NE(bar.modalView(), nullptr);

    eng::TouchDispatcher::shared().dispatchBackKey();
    app.frames(1);
    EXPECT_EQ(bar.modalView(), nullptr) << "the item view closed";
    EXPECT_EQ(game->viewMode, 2) << "the close-up stays open";

    app.seconds(0.6);
    eng::TouchDispatcher::shared().dispatchBackKey();
    app.seconds(0.6);
    EXPECT_EQ(game->viewMode, 0) << "the next back closes the close-up";
}

// Off Android the opening movie is the platform's full-screen video, which must be
// there from launch on.
TEST(OpeningVideo, PlaysOnEveryProfileThatIsNotAndroid) {
    for (eng::Platform p : {eng::Platform::IPhone, eng::Platform::IPad, eng::Platform::Other}) {
        SCOPED_TRACE(static_cast<int>(p));
        eng::DeviceProfile device;
        device.platformCode = static_cast<int>(p);
        testing_support::HeadlessApp app(device);
        startGame(app);
        app.seconds(1.0);
        auto* video = dynamic_cast<eng::VideoPlayer*>(app.findNode("nativeVideo"));
        ASSERT_NE(video, nullptr) << "no video over the game";
        EXPECT_EQ(video->getSource(), "KaloaOpening02.mp4");
        EXPECT_TRUE(video->isPlaying());
        app.seconds(13.5);  // removed at 14 s
        EXPECT_EQ(app.findNode("nativeVideo"), nullptr);
    }
}
