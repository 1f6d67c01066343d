#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "app/ScreenList.h"
#include "screens/KelHowTo.h"
#include "services/Globals.h"
#include "services/ScreenRegistry.h"
#include "support/Harness.h"

namespace {

using testing_support::HeadlessApp;

class HowToTest : public ::testing::Test {
protected:
    HeadlessApp app;
    eng::Scene* screen = nullptr;
    // This reference keeps the page alive after it leaves the scene, so getParent() and busy can
    // still be read.
    eng::RefPtr<KelHowTo> page;  // looked at after it has closed
    int fresh = 0;

    void SetUp() override {
        // Closing the page may ask the registry for KelGame; a plain scene with one layer answers,
        // and fresh counts the requests.
        ScreenRegistry::add("KelGame", [this] {
            ++fresh;
            auto* s = eng::Scene::create();
            s->addChild(eng::Layer::create());
            return s;
        });
        screen = eng::Scene::create();
        // Something beneath that must not see the page's taps.
        auto* under = eng::ui::Button::create("_frame7.png");
        under->setScale9Enabled(true);
        under->setContentSize(winSize);
        under->setPosition(winSize.width / 2, winSize.height / 2);
        under->addTouchEventListener([this](eng::Ref*, eng::ui::TouchEventType) { ++beneath; });
        screen->addChild(under, 1);
        eng::Director::shared().replaceScene(screen);
        app.frames(1);
        page = KelHowTo::create();
        screen->addChild(page.get(), 1021);
        app.frames(1);
    }
    void TearDown() override {
        page = nullptr;
        // The stub factory captures this fixture, so the registry gets the real screens back
        // before the fixture is destroyed.
        registerAllScreens();
        lastPageFlagForHowTo.clear();
    }
    void tapPage() { app.tap(winSize.width / 2, winSize.height / 2); }
    bool pageUp() const { return page->getParent() == screen; }
    int beneath = 0;
};

TEST_F(HowToTest, TapsInTheFirstSecondAreIgnored) {
    tapPage();
    EXPECT_TRUE(pageUp());
    EXPECT_EQ(page->busy, 1);
    app.seconds(1.0);
    EXPECT_EQ(page->busy, 0);
    EXPECT_EQ(beneath, 0);
}

TEST_F(HowToTest, ClosingFromTheSettingsKeepsTheScreen) {
    lastPageFlagForHowTo = "KelSet";
    app.seconds(1.1);
    tapPage();
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(lastPageFlagForHowTo, "");
    app.frames(2);
    EXPECT_EQ(eng::Director::shared().getRunningScene(), screen);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(beneath, 0);
}

// lastPageFlagForHowTo is empty here, unlike in the settings case, so the tap leads to one new
// KelGame scene.
TEST_F(HowToTest, ClosingAfterTheOpeningStartsTheGameAnew) {
    app.seconds(1.1);
    tapPage();
    app.frames(2);
    EXPECT_EQ(fresh, 1);
    EXPECT_NE(eng::Director::shared().getRunningScene(), screen);
    EXPECT_EQ(beneath, 0);
}

TEST_F(HowToTest, PageFillsTheSpaceBetweenTheMargins) {
    const eng::Size s = page->page()->getContentSize();
    EXPECT_FLOAT_EQ(s.width, 0.9f * winSize.width);
    EXPECT_FLOAT_EQ(s.height, winSize.height - headerBannerMargin - safeHeader - footerBannerMargin - safeFooter);
    EXPECT_FALSE(page->page()->getChildren().empty());
}

}  // namespace
