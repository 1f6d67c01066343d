/*
 * Builds the settings screen from a table of buttons, a back button and two volume sliders. All
 * the buttons report to touchEvent, where the tag decides whether a scene is replaced, a dialog is
 * laid on top or a web page is opened. The sliders bypass it: their own callbacks save the volume
 * through KelD. Dialogs become children of this layer, so the settings stay in place beneath them.
 */
#include "screens/KelSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Slider.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/ScreenRegistry.h"
#include "services/ModalGate.h"

namespace {

// Above the 0 to 2 used by the screen's own children, so a dialog covers them all.
constexpr int kZDialog = 1004;
constexpr float kButtonWidth = 210;
// Leaves 21 between neighbouring buttons, which are 210 wide.
constexpr float kColumnPitch = 231;

struct GridEntry {
    int tag;
    // Also forms the node name, so it must match an image file: "Home" gives Home.png and setHome.
    const char* word;  // caption (looked up by its English form) and icon name
    int column, row;
};

// The cell at column 0, row 2 stays empty. Tags must have a case in touchEvent, or the button does
// nothing.
const GridEntry kGrid[] = {
    {KelSet::kHome, "Home", 0, 0},          {KelSet::kHowto, "Howto", 1, 0},   {KelSet::kReview, "Review", 2, 0},
    {KelSet::kReset, "Reset", 0, 1},        {KelSet::kBugReport, "BugReport", 1, 1},
    {KelSet::kOther, "Other", 2, 1},        {KelSet::kLanguage, "Language", 1, 2},
    {KelSet::kLine, "LINE", 2, 2},
};

// Wraps the caption at `width`; a word longer than the width (long in some languages)
// makes the whole caption smaller rather than breaking inside the word.
void fitWords(eng::Label* label, float size, float width) {
    // Splits at white space only, so a caption without spaces is measured as a single word.
    std::istringstream words(label->getString());
    std::string word;
    float widest = 0;
    while (words >> word) {
        // The probe only serves to measure the word and is not added to the screen.
        eng::Label* probe = KelD::createLabel(word, size);
        widest = std::max(widest, probe->getContentSize().width);
    }
    // At size 30 and width 189, a widest word of 210 gives size 27. Rounding down keeps the word
    // from coming out wider than the limit, and an empty caption never reaches the division.
    if (widest > width) label->setFontSize(std::floor(size * width / widest));
    label->setWidth(width);
}

}  // namespace

KelSet::GridMetrics KelSet::gridMetrics(float width, float height) {
    // Tall screens get taller buttons and wider row spacing: 750 x 1334 has a ratio of about 1.78
    // and qualifies, 768 x 1024 with 1.33 does not. The width test avoids a division by zero.
    if (width > 0 && height / width >= 1.7f) return {195.3f, 231.f};
    return {168.f, 184.8f};
}

eng::Scene* KelSet::createScene() { return eng::createSceneWith<KelSet>(); }

KelSet* KelSet::create() { return eng::createInitialized<KelSet>(); }

// The callback holds a plain pointer to this layer, so pass only widgets that are its children.
void KelSet::listen(eng::ui::Widget* w) {
    w->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
}

bool KelSet::init() {
    setContentSize(eng::Director::shared().getVisibleSize());
    color_ = {0, 0, 0};
    opacity_ = 255;
    const float w = winSize.width, h = winSize.height;

    addChild(KelD::createCommonBack(), 0);
    addChild(KelD::createTitleLabel("Config", 75), 1);

    char version[64];
    std::snprintf(version, sizeof version, "ver.%s", eng::Application::shared().getVersion().c_str());
    eng::Label* ver = KelD::createLabel(version, 0.11f * w, 0.97f * h - headerBannerMargin - safeHeader - 20, 30);
    ver->setName("setVersion");
    // The position means the upper left corner, so a longer version text grows to the right.
    ver->setAnchorPoint({0.f, 1.f});
    addChild(ver, 2);

    const GridMetrics m = gridMetrics(w, h);
    for (const GridEntry& e : kGrid) {
        auto* b = eng::ui::Button::create("_frame5.png");
        b->setScale9Enabled(true);
        b->setContentSize({kButtonWidth, m.buttonHeight});
        // With the anchor on the top edge, the first row starts at the same height whichever
        // button height is in use.
        b->setAnchorPoint({0.5f, 1.0f});
        // Column 1 is centred; on a 750 wide screen the columns are at 144, 375 and 606.
        b->setPosition(0.5f * w - kColumnPitch + kColumnPitch * e.column,
                       0.9f * h - safeHeader - 100 - m.rowPitch * e.row);
        b->setTag(e.tag);
        b->setName(std::string("set") + e.word);
        listen(b);
        eng::Label* caption = KelD::createLabel(KelD::locTextFrEn(e.word), 30);
        // In the button's own coordinates, where 105 is half its width.
        caption->setPosition(105, 0.22f * m.buttonHeight);
        // The limit of 189 leaves 10.5 free on either side of a centred caption.
        fitWords(caption, 30, 189);
        b->addChild(caption);
        auto* icon = eng::Sprite::create(std::string(e.word) + ".png");
        icon->setPosition(105, 0.6f * m.buttonHeight);
        b->addChild(icon);
        addChild(b, 2);
        grid_.push_back(b);
    }

    auto* back = eng::ui::Button::create("_btnDown.png");
    back->setName("setBack");
    // Half its own height is added so that the lower edge, not the centre, ends up 10 above the
    // footer: an 80 high button is centred 50 above it.
    back->setPosition(0.5f * w, 0.5f * back->getContentSize().height + footerBannerMargin + safeFooter + 10);
    back->setTag(kBack);
    listen(back);
    addChild(back, 2);
    // The back key goes through touchEvent like a tap, so both leave the same way.
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [this, back] {
        ModalGate::press(back, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    });

    // The volume applies and is stored when the finger lifts, not while it moves.
    eng::ui::Slider* music =
        addVolumeRow("bgm.png", "bgmSlider", 0.18f * h + footerBannerMargin + safeFooter, KelD::itKey("BgmVol"));
    music->addEventListener([](eng::Ref* s, eng::ui::Slider::EventType t) {
        if (t == eng::ui::Slider::EventType::ON_SLIDEBALL_UP)
            KelD::saveBgmVolume(static_cast<float>(static_cast<eng::ui::Slider*>(s)->getPercent()));
    });
    eng::ui::Slider* effects =
        addVolumeRow("se.png", "seSlider", 0.11f * h + footerBannerMargin + safeFooter, KelD::itKey("SeVol"));
    effects->addEventListener([](eng::Ref* s, eng::ui::Slider::EventType t) {
        if (t == eng::ui::Slider::EventType::ON_SLIDEBALL_UP)
            KelD::saveSeVolume(static_cast<float>(static_cast<eng::ui::Slider*>(s)->getPercent()));
    });
    return true;
}

// Sets the stored percentage before returning; the caller adds its listener afterwards, so this
// first value is not saved again.
eng::ui::Slider* KelSet::addVolumeRow(const char* icon, const char* name, float y, int percent) {
    const float w = winSize.width;
    auto* sprite = eng::Sprite::create(icon);
    sprite->setPosition(0.16f * w, y);
    addChild(sprite, 2);
    auto* slider = eng::ui::Slider::create("Slider_Back.png", "SliderNode_Normal.png", "Slider_PressBar.png");
    slider->loadSlidBallTextures("SliderNode_Normal.png", "SliderNode_Normal.png");
    slider->setName(name);
    slider->setPosition(0.57f * w, y);
    slider->setPercent(percent);
    addChild(slider, 2);
    return slider;
}

void KelSet::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    // Events that are not a button's release give null and end here.
    if (!node) return;
    auto& director = eng::Director::shared();
    switch (node->getTag()) {
        case kHome:
            if (eng::Scene* title = ScreenRegistry::create("KelTop"))
                director.replaceScene(eng::TransitionFade::create(0, title, eng::Color3B::black()));
            break;
        case kHowto:
            // KelHowTo reads this when it closes; without it, closing the page would start KelGame
            // instead of returning here.
            lastPageFlagForHowTo = "KelSet";
            if (eng::Node* page = ScreenRegistry::createOverlay("KelHowTo")) addChild(page, kZDialog);
            break;
        case kReview:
            if (eng::Node* review = ScreenRegistry::createOverlay("KelAskReview")) addChild(review, kZDialog);
            break;
        case kReset:
            if (eng::Node* confirm = ScreenRegistry::createOverlay("KelConfirmPlayFirst")) addChild(confirm, kZDialog);
            break;
        case kBugReport: KelNative::openUrl(KelD::formUrl("bug_report_url")); break;
        case kOther: KelNative::openUrl(DeveloperUrl); break;
        case kLanguage:
            // The list returns here unless lastPageFlagForHowTo is "BlxSet".
            if (eng::Scene* list = ScreenRegistry::create("KelLocalizeList")) director.replaceScene(list);
            break;
        case kLine: KelNative::openUrl(KelD::webUrl("chat_account_url")); break;
        case kBack:
            // If the registry gives no scene, the settings simply stay open.
            if (eng::Scene* game = ScreenRegistry::create("KelGame")) director.replaceScene(game);
            break;
        default: break;
    }
}
