// Every branch of the review request, its busy windows and what it stores.
#include <gtest/gtest.h>

#include "EscapeScreens.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "screens/KelAskReview.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// Puts the review request over the running game scene and keeps its own reference to it, so that a
// test can still question it after it has been taken off the scene.
class Review : public EscapeScreens {
protected:
    void SetUp() override {
        EscapeScreens::SetUp();
        // Set before the request is created, because the five star test expects exactly this
        // address in the browser.
        ThisAppUrl = "https://store.example/kaloa";
        open("KelGame");
        review = KelAskReview::create();
        // Order 1004 places the request far above the order 1 that a test below gives to the
        // button it lays underneath.
        eng::Director::shared().getRunningScene()->addChild(review.get(), 1004);
        app->frames(1);
    }
    void TearDown() override {
        // Drops the reference before the base class tears down. The member itself would only be
        // destroyed later, together with the fixture.
        review = nullptr;
        ThisAppUrl.clear();
        EscapeScreens::TearDown();
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with its
    // next line.
    void tap(const char* name) {
        ASSERT_TRUE(tapNode(name)) << name;
        app->frames(1);
    }
    std::string text() const { return textOf("reviewText"); }
    bool isOpen() const { return review->getParent() != nullptr; }
    eng::RefPtr<KelAskReview> review;  // looked at after it has closed
};

TEST_F(Review, TapsInTheFirstTwoSecondsDoNothing) {
    // Together with the single frame from SetUp this is still short of two seconds, while the 0.2
    // s further down carries the clock past them.
    app->seconds(1.9);
    EXPECT_EQ(review->isBusy(), 1);
    EXPECT_FALSE(tapNode("review1"));  // not there yet
    app->seconds(0.2);
    EXPECT_EQ(review->isBusy(), 0);
    EXPECT_EQ(text(), KelD::localizeText("Kaloa Beachは¥お気に召しましたか？"));
}

TEST_F(Review, FiveStarsOpenTheStorePageOnceAndThankAfterTwoSeconds) {
    app->seconds(2.1);
    tap("review1");
    EXPECT_EQ(text(), KelD::localizeText("ご評価をお願いします！"));
    tap("star5");
    EXPECT_EQ(review->isBusy(), 1);
    tap("star5");  // inside the 0.2 s: ignored
    app->seconds(0.25);
    // Comparing the whole list proves two things at once: the right page was opened, and the
    // second tap did not open it again.
    EXPECT_EQ(browser->opened, std::vector<std::string>{"https://store.example/kaloa"});
    EXPECT_EQ(KelD::itKey("DidReview"), 1);
    // Busy until the thank-you replaces the stars.
    EXPECT_EQ(review->isBusy(), 1);
    // About 2.05 s after the star tap the request is still busy, and about 2.35 s after it is
    // free. That brackets 0.2 s for the tap plus two seconds for the thank-you.
    app->seconds(1.8);
    EXPECT_EQ(review->isBusy(), 1);
    app->seconds(0.3);
    EXPECT_EQ(review->isBusy(), 0);
    EXPECT_EQ(text(), KelD::localizeText("ありがとう¥ございました！"));
    tap("review0");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(countNamed("reviewBack"), 0);
    EXPECT_EQ(browser->opened.size(), 1u);
}

TEST_F(Review, FourStarsAskForSuggestionsAndNeverOpenTheStorePage) {
    app->seconds(2.1);
    tap("review1");
    tap("star4");
    app->seconds(0.25);
    EXPECT_EQ(text(), KelD::localizeText("ご要望などご意見¥をいただけますか？"));
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_EQ(KelD::itKey("DidReview"), 0);
    tap("review3");  // yes: the requests form
    // The request is busy straight after the tap but free again after 0.25 s, unlike the five star
    // path, which stays busy until its thank-you appears.
    EXPECT_EQ(review->isBusy(), 1);
    app->seconds(0.25);
    EXPECT_EQ(browser->opened, std::vector<std::string>{KelD::webUrl("request_url") + "?version=1.0.0&lang=en"});
    EXPECT_EQ(text(), KelD::localizeText("ありがとうございます！¥アプリ改善の参考に¥させていただきます！"));
    EXPECT_EQ(review->isBusy(), 0);
    tap("review0");
    EXPECT_FALSE(isOpen());
}

// Declining the first question leads to the one about suggestions, and declining that leads to the
// closing text without a browser page.
TEST_F(Review, NoAndNoEndWithTheThankYou) {
    app->seconds(2.1);
    tap("review2");
    EXPECT_EQ(text(), KelD::localizeText("ご要望などご意見¥をいただけますか？"));
    tap("review4");
    EXPECT_EQ(text(), KelD::localizeText("ありがとう¥ございました！"));
    EXPECT_TRUE(browser->opened.empty());
    tap("review0");
    EXPECT_FALSE(isOpen());
}

TEST_F(Review, NothingBeneathTheRequestTakesATap) {
    int beneath = 0;
    // Covers the whole screen, so a touch that slipped past the request at any point would raise
    // the counter.
    auto* under = KelD::createBtn(0.5f * winSize.width, 0.5f * winSize.height, winSize.width, winSize.height, 77);
    under->addTouchEventListener([&](eng::Ref*, eng::ui::TouchEventType) { ++beneath; });
    eng::Director::shared().getRunningScene()->addChild(under, 1);
    // Waits out the opening two seconds, so that the request is taking taps itself when it is
    // tested for letting them through.
    app->seconds(2.1);
    // One tap lands in a corner and the next on a button of the request, so both its empty area
    // and its controls are checked.
    app->tap(10, 10);
    tap("review2");
    EXPECT_EQ(beneath, 0);
}

}  // namespace
