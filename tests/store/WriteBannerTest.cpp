// While the store cannot write, the game says so once on screen, and the waiting
// changes reach the disk by themselves once it can.
#include <gtest/gtest.h>

#include <thread>

#include "Faults.h"
#include "TempDir.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "engine/text/Label.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "support/Harness.h"

namespace {

// Counts matching children instead of looking one up by name, because a lookup would not reveal a
// second banner.
int bannersShown() {
    int n = 0;
    for (eng::Node* child : eng::Director::shared().getRunningScene()->getChildren())
        if (child->getName() == "storeWriteBanner") ++n;
    return n;
}

// Gives an empty string when there is no banner, or when its text child is missing or not a Label.
std::string bannerText() {
    eng::Node* banner = eng::Director::shared().getRunningScene()->getChildByName("storeWriteBanner");
    auto* label = banner ? dynamic_cast<eng::Label*>(banner->getChildByName("storeWriteBannerText")) : nullptr;
    return label ? label->getString() : "";
}

}  // namespace

TEST(StoreWriteBanner, ShowsOnceWhileWritesFailAndGoesWhenTheyAreWritten) {
    TempDir dir;
    testing_support::HeadlessApp app;
    // Must follow the app's construction, which closes the shared store and sets a writable path
    // of its own. As dir is declared before app, the store is closed before the directory goes.
    eng::FileUtils::shared().setWritablePath(dir.path());
    KelSQLite::sqliteResetDataBase("localize");
    ASSERT_TRUE(eng::Store::shared().open(dir.path()));
    KelD::setStr("loc", "ja");

    faults::LockHolder lock(dir / "store.db", "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(lock.held());
    KelD::setIt("_bar", 1);
    app.frames(1);
    EXPECT_EQ(bannersShown(), 1);
    EXPECT_EQ(bannerText(), "進行状況を今は保存できません。保存を試み続けています。");
    // This wait is real time, which stepping frames does not replace; once the gap has passed, the
    // next write tries the file again.
    std::this_thread::sleep_for(eng::Store::retryGap() + std::chrono::milliseconds(20));
    KelD::setIt("00boxOpen", 1);  // fails again: no second banner
    // 1.1 seconds are 66 frames at 60 per second.
    app.seconds(1.1);
    EXPECT_EQ(bannersShown(), 1);
    EXPECT_TRUE(eng::Store::shared().isFailing());

    lock.release();
    std::this_thread::sleep_for(eng::Store::retryGap() + std::chrono::milliseconds(20));
    app.seconds(1.1);  // the retry timer writes what waits
    EXPECT_EQ(bannersShown(), 0);
    EXPECT_EQ(eng::Store::shared().pendingCount(), 0u);
    eng::Store::shared().close();
    ASSERT_TRUE(eng::Store::shared().open(dir.path()));
    // Both entries were refused at first, so a sum of 1 + 1 after the reopen shows that each
    // reached the file.
    EXPECT_EQ(KelD::itKey("_bar") + KelD::itKey("00boxOpen"), 2);
}
