/*
 * Sets up stored progress, opens the title in a headless app and taps its buttons by node name
 * until the running layer is KelGame.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "escape/KelGame.h"
#include "screens/KelTop.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "support/Harness.h"

namespace {

using testing_support::HeadlessApp;

// The title's three ways into the game: continue, a first new game, a new game confirmed.
TEST(TitleOpensTheGame, ByEveryWayIn) {
    struct Case {
        int playedOnce;
        const char* button;
        const char* confirm;  // "" when no confirmation is asked
        double wait;
    };
    // A first new game gets 2.2 s to reach the game, the other two ways at most 0.2 s.
    const Case cases[] = {{1, "continue", "", 0.1}, {0, "newGame", "", 2.2}, {1, "newGame", "confirmYes", 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + c.confirm);
        HeadlessApp app;
        KelD::setIt("PlayedOnce", c.playedOnce);
        KelD::setIt("LastRroomID", 1);
        KelD::setIt("LastDirID", 1);
        FromKelDFlag = 0;
        eng::Director::shared().replaceScene(KelTop::createScene());
        app.frames(2);
        ASSERT_TRUE(app.tapNode(c.button));
        // A row with "" points at the terminating zero, so the second tap is skipped.
        if (*c.confirm) {
            app.frames(2);
            ASSERT_TRUE(app.tapNode(c.confirm));
        }
        app.seconds(c.wait);
        EXPECT_EQ(app.runningLayerClass(), "KelGame");
    }
}

}  // namespace
