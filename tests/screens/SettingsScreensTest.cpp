// The settings grid, its volume sliders, the how-to page opened there, and the language list.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "EscapeScreens.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/KelSet.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// Adds lookups for the grid's nodes and clears the how-to return marker after each test, as that
// global would otherwise steer the next one.
class Settings : public EscapeScreens {
protected:
    void TearDown() override {
        lastPageFlagForHowTo.clear();
        EscapeScreens::TearDown();
    }
    eng::Node* node(const char* name) const { return app->findNode(name); }
    // Top edge of a grid button (they hang from their top).
    float topOf(const char* name) const { return node(name)->getWorldBoundingBox().maxY(); }
};

TEST_F(Settings, GridMetricsFollowTheScreenShape) {
    struct Case {
        float w, h, buttonHeight, pitch;
    };
    // The layout changes at a height of 1.7 times the width. 1275 / 750 is exactly 1.7 and still
    // gets the tall rows, while 1274 / 750 is about 1.699 and gets the lower ones.
    const Case cases[] = {{750, 1334, 195.3f, 231}, {750, 1275, 195.3f, 231}, {750, 1274, 168, 184.8f},
                          {750, 1000, 168, 184.8f}};
    for (const Case& c : cases) {
        const KelSet::GridMetrics m = KelSet::gridMetrics(c.w, c.h);
        EXPECT_FLOAT_EQ(m.buttonHeight, c.buttonHeight) << c.h;
        EXPECT_FLOAT_EQ(m.rowPitch, c.pitch) << c.h;
    }
}

TEST_F(Settings, RowsHangFromTheirPlaceOnAPhoneScreen) {
    open("KelSet");
    // The distances below hold for the tall layout only, so the test stops here if the screen has
    // another shape.
    ASSERT_GE(winSize.height / winSize.width, 1.7f);
    EXPECT_NEAR(topOf("setHome"), 0.9f * winSize.height - safeHeader - 100, 0.5f);
    // 462 is two row pitches of 231, so the language button hangs two rows below the home button.
    EXPECT_NEAR(topOf("setHome") - topOf("setLanguage"), 462, 0.5f);
    EXPECT_NEAR(node("setHome")->getContentSize().height, 195.3f, 0.01f);
    EXPECT_NEAR(node("setReview")->getPositionX() - node("setHome")->getPositionX(), 462, 0.01f);
    EXPECT_EQ(missingAssets(), "");
}

// A caption wraps between words only; a word wider than the button shrinks the caption.
TEST_F(Settings, CaptionsNeverBreakInsideAWord) {
    const char* buttons[] = {"setHome", "setHowto", "setReview", "setReset",
                             "setBugReport", "setOther", "setLanguage", "setLINE"};
    // The language is stored before the screen is opened, because the captions are made when the
    // screen is built. The grid is therefore opened again for every code.
    for (const std::string& code : KelD::languageCodes()) {
        KelD::setStr("loc", code);
        open("KelSet");
        for (const char* name : buttons) {
            eng::Label* caption = nullptr;
            // The cast result is assigned on every pass, so the caption is null after the loop if
            // no child is a label.
            for (eng::Node* c : node(name)->getChildren())
                if ((caption = dynamic_cast<eng::Label*>(c))) break;
            ASSERT_NE(caption, nullptr) << name;
            // Words are split at white space. "New Game" may take two lines at most, and a caption
            // without spaces counts as one word and must stay on one line.
            std::istringstream in(caption->getString());
            int words = 0;
            for (std::string w; in >> w;) ++words;
            EXPECT_LE(caption->getStringNumLines(), std::max(words, 1)) << code << " " << caption->getString();
            EXPECT_LE(caption->getContentSize().width, 189.5f) << code << " " << caption->getString();
        }
    }
}

// Drags the music slider in three phases and looks at the store between them, to show that moving
// alone changes neither the stored value nor the volume.
TEST_F(Settings, SliderStoresTheVolumeOnlyWhenReleased) {
    KelD::setIt("BgmVol", 50);
    open("KelSet");
    eng::Rect bar = node("bgmSlider")->getWorldBoundingBox();
    const float y = bar.midY();
    app->press(eng::TouchPhase::Began, bar.midX(), y);
    // Moves to nine tenths of the bar but does not let go, so the stored 50 and the volume of 0.5
    // must both remain.
    app->press(eng::TouchPhase::Moved, bar.minX() + 0.9f * bar.size.width, y);
    app->frames(2);
    EXPECT_EQ(KelD::itKey("BgmVol"), 50);
    EXPECT_EQ(KelD::itKey("BgmVolSet"), 0);
    EXPECT_FLOAT_EQ(eng::AudioManager::shared().musicVolume(), 0.5f);
    app->press(eng::TouchPhase::Ended, bar.minX() + 0.9f * bar.size.width, y);
    app->frames(1);
    // The slider need not give exactly 90 for this position, so only a value clearly above the old
    // one is asked for.
    EXPECT_GT(KelD::itKey("BgmVol"), 80);
    EXPECT_EQ(KelD::itKey("BgmVolSet"), 1);
    // The stored value is a whole percentage, and the tolerance is just over one of its steps of
    // 0.01.
    EXPECT_NEAR(eng::AudioManager::shared().musicVolume(), KelD::itKey("BgmVol") / 100.f, 0.011f);
    // The effect slider was not touched, so its marker must not be set along with the other.
    EXPECT_EQ(KelD::itKey("SeVolSet"), 0);
}

TEST_F(Settings, HowToPageOpenedHereReturnsHere) {
    open("KelSet");
    // Remembered so that the end of the test can tell the same screen from a newly built one of
    // the same class.
    eng::Node* screen = layer();
    ASSERT_TRUE(tapNode("setHowto"));
    ASSERT_TRUE(shown("howToPage"));
    app->seconds(1.1);
    ASSERT_TRUE(tapNode("howToPage"));
    app->frames(2);
    EXPECT_FALSE(shown("howToPage"));
    EXPECT_EQ(layer(), screen);
    EXPECT_EQ(opened["KelGame"], 0);
}

TEST_F(Settings, GridButtonsLeadWhereTheySay) {
    // The address behind "setOther". It is a global, so it is cleared again at the end of the
    // test.
    DeveloperUrl = "https://store.example/dev";
    open("KelSet");
    for (const char* name : {"setBugReport", "setOther", "setLINE"}) ASSERT_TRUE(tapNode(name)) << name;
    // The form says which game and language the report comes from.
    EXPECT_EQ(browser->opened, (std::vector<std::string>{KelD::webUrl("bug_report_url") + "?version=1.0.0&lang=en",
                                                         "https://store.example/dev",
                                                         KelD::webUrl("chat_account_url")}));
    ASSERT_TRUE(tapNode("setReview"));
    EXPECT_EQ(countNamed("reviewPanel"), 1);
    // Builds the grid afresh, so that the review request just opened no longer lies over the next
    // button.
    open("KelSet");
    ASSERT_TRUE(tapNode("setReset"));
    EXPECT_TRUE(shown("confirmFrame"));
    open("KelSet");
    ASSERT_TRUE(tapNode("setBack"));
    app->frames(2);
    EXPECT_EQ(opened["KelGame"], 1);
    DeveloperUrl.clear();
}

// Reuses the Settings fixture, whose teardown also clears the return marker that one of these
// tests sets.
class LanguageList : public Settings {};

// Closing the list counts as keeping the current language: the marker is stored, and a later look
// at the device's language no longer replaces "it".
TEST_F(LanguageList, ClosingWithoutAChoiceKeepsTheLanguageAndStopsFollowingTheDevice) {
    KelD::setStr("loc", "it");
    open("KelSet");
    ASSERT_TRUE(tapNode("setLanguage"));
    app->frames(2);
    ASSERT_EQ(app->runningLayerClass(), "KelLocalizeList");
    ASSERT_TRUE(tapNode("languageClose"));
    app->frames(2);
    EXPECT_EQ(KelD::strKey("loc"), "it");
    EXPECT_EQ(KelD::itKey("languageSelected"), 1);
    EXPECT_EQ(app->runningLayerClass(), "KelSet");
    KelD::chooseLanguageFromDevice();
    EXPECT_EQ(KelD::strKey("loc"), "it");
}

TEST_F(LanguageList, EachButtonStoresItsOwnCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"lang_ja", "ja"}, {"lang_en", "en"},       {"lang_ko", "ko"},       {"lang_fr", "fr"},
        {"lang_it", "it"}, {"lang_zh_cn", "zh_cn"}, {"lang_zh_tw", "zh_tw"}, {"lang_ru", "ru"},
    };
    // A choice leads back to the settings, so the list has to be opened again for each button.
    for (const auto& [button, code] : cases) {
        open("KelLocalizeList");
        ASSERT_TRUE(tapNode(button)) << button;
        app->frames(2);
        EXPECT_EQ(KelD::strKey("loc"), code);
        EXPECT_EQ(app->runningLayerClass(), "KelSet");
    }
    // The last choice was Russian, yet the captions below are not in Russian: each language is
    // listed in its own script whatever is selected.
    open("KelLocalizeList");
    EXPECT_EQ(captionOf("lang_zh_tw"), "繁體中文");
    EXPECT_EQ(captionOf("lang_ko"), "한국");
}

TEST_F(LanguageList, OpenedFromThePuzzleSettingsReturnsThere) {
    // Must be set before the list opens, since it decides the picture behind the list and the
    // screen to return to.
    lastPageFlagForHowTo = "BlxSet";
    open("KelLocalizeList");
    auto* back = dynamic_cast<eng::Sprite*>(app->findNode("languageBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFileName(), KelD::viewNameAtRoomDirBonus() + ".jpg");
    ASSERT_TRUE(tapNode("lang_ru"));
    app->frames(2);
    EXPECT_EQ(opened["BlxSet"], 1);
    // The marker is used up by the return, so a later visit to the list goes back to the normal
    // settings.
    EXPECT_EQ(lastPageFlagForHowTo, "");
    EXPECT_EQ(KelD::strKey("loc"), "ru");
}

}  // namespace
