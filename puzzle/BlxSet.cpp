/*
 * Builds the menu from a table of buttons plus a back button and two volume sliders. Taps from the
 * table's buttons and from back meet in touchEvent, which picks the action by the node's tag: a
 * dialog laid over the menu, another scene, or a platform service. The sliders bypass it and save
 * their volume through handlers of their own. The menu shares lastPageFlagForHowTo with the rules
 * pages, which read it when they finish.
 */
#include "puzzle/BlxSet.h"

#include <cstdio>

#include "engine/platform/Bridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/services/Leaderboards.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/BlxDialogs.h"
#include "puzzle/BlxHowTo.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

namespace {

// One button of the grid. The icon lacks its extension, which init appends, and the caption is the
// source text that init passes through localizeText. Column and row count from 0 at the top left.
struct MenuButton {
    int tag;
    const char* icon;
    const char* caption;
    int column, row;
    const char* name;
};

// Each tag here needs a case in touchEvent, or the tap falls to the default and does nothing.
// Column 0 of row 2 stays free.
const MenuButton kButtons[] = {
    {BlxSet::kTitle, "Home", "タイトル", 0, 0, "menuTitle"},
    {BlxSet::kAbout, "Howto", "遊び方", 1, 0, "menuAbout"},
    {BlxSet::kRules, "Hint", "ルール", 2, 0, "menuRules"},
    {BlxSet::kRank, "Rank", "ランキング", 0, 1, "menuRank"},
    {BlxSet::kReset, "Reset", "リセット", 1, 1, "menuReset"},
    {BlxSet::kHistory, "History", "履歴", 2, 1, "menuHistory"},
    {BlxSet::kLanguage, "Language", "言語", 1, 2, "menuLanguage"},
    {BlxSet::kLine, "LINE", "LINE公式", 2, 2, "menuLine"},
};

// Pushing keeps the menu's scene under the new one, while replacing gives it up. A name for which
// the registry returns no scene leaves the menu as it is.
void open(const char* name, bool push = false) {
    eng::Scene* scene = ScreenRegistry::create(name);
    if (!scene) return;
    if (push) eng::Director::shared().pushScene(scene);
    else eng::Director::shared().replaceScene(scene);
}

}  // namespace

eng::Scene* BlxSet::createScene() { return eng::createSceneWith<BlxSet>(); }

BlxSet* BlxSet::create() { return eng::createInitialized<BlxSet>(); }

bool BlxSet::init() {
    const float w = winSize.width, h = winSize.height;
    const float b = footerBannerMargin + safeFooter;
    setContentSize({w, h});
    color_ = {0, 0, 0};
    opacity_ = 255;

    addChild(KelD::createBonusBack(), 0);
    addChild(KelD::createTitleLabel("Menu", 75), 1);
    char version[64];
    std::snprintf(version, sizeof version, "ver.%s", eng::Application::shared().getVersion().c_str());
    auto* ver = KelD::createLabel(version, 0.11f * w, 0.97f * h - headerBannerMargin - safeHeader - 20, 30);
    ver->setAnchorPoint({0, 1});
    addChild(ver, 2);

    // Tall screens get higher buttons set further apart. A height of 1334 on a width of 750 gives
    // 1.78 and counts as tall; 960 on 640 gives 1.5 and does not. The gap between rows is pitch
    // minus t, 35.7 or 16.8, so the two values have to change together.
    const bool tall = h / w >= 1.7f;
    const float t = tall ? 195.3f : 168.f, pitch = tall ? 231.f : 184.8f;
    for (const MenuButton& m : kButtons) {
        // Column 1 is centred and columns 0 and 2 lie 231 to either side, which leaves 21 between
        // buttons 210 wide. The anchor set below makes y the top edge, so on a tall screen row 2
        // starts 462 under row 0.
        auto* button = KelD::createBtn(0.5f * w + 231 * (m.column - 1), 0.9f * h - safeHeader - 100 - pitch * m.row, 210,
                                       t, m.tag);
        button->setAnchorPoint({0.5f, 1});
        button->setName(m.name);
        button->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType ty) { touchEvent(s, ty); });
        // Caption and icon are placed in the button's own coordinates: 105 is half its width of
        // 210, and their heights are shares of t, so they follow the taller or lower button.
        auto* caption = KelD::createLabel(KelD::localizeText(m.caption), 105, 0.22f * t, 30);
        caption->setDimensions(189, 0);
        button->addChild(caption);
        auto* icon = eng::Sprite::create(std::string(m.icon) + ".png");
        icon->setPosition(105, 0.6f * t);
        button->addChild(icon);
        addChild(button, 2);
    }

    auto* back = eng::ui::Button::create("_btnDown.png");
    // Adding half the button's own height puts its lower edge 10 above the footer margins,
    // whatever the size of the picture.
    back->setPosition(0.5f * w, 0.5f * back->getContentSize().height + b + 10);
    back->setTag(kBack);
    back->setName("menuBack");
    back->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType ty) { touchEvent(s, ty); });
    addChild(back, 2);

    // Both sliders start from the stored volumes, read once here, and stand 0.07 of the screen
    // height apart.
    addSlider("bgm.png", 0.18f * h + b, KelD::itKey("BgmVol"), true);
    addSlider("se.png", 0.11f * h + b, KelD::itKey("SeVol"), false);
    return true;
}

// The music flag picks both the node's name and the handler that will save the value. The listener
// captures it by value because it runs after this call has returned.
void BlxSet::addSlider(const char* picture, float y, int percent, bool music) {
    const float w = winSize.width;
    auto* icon = eng::Sprite::create(picture);
    icon->setPosition(0.16f * w, y);
    addChild(icon, 2);
    auto* slider = eng::ui::Slider::create("Slider_Back.png", "SliderNode_Normal.png", "Slider_PressBar.png");
    slider->loadSlidBallTextures("SliderNode_Normal.png", "SliderNode_Normal.png");
    slider->setPosition(0.57f * w, y);
    slider->setPercent(percent);
    slider->setName(music ? "bgmSlider" : "seSlider");
    slider->addEventListener([this, music](eng::Ref* s, eng::ui::Slider::EventType t) {
        if (music) bgmSliderEvent(s, t);
        else seSliderEvent(s, t);
    });
    addChild(slider, 2);
}

// The volume is saved when the ball is let go, not at each step of a drag. A sender that isn't a
// slider gives a null cast and is ignored.
void BlxSet::bgmSliderEvent(eng::Ref* sender, eng::ui::Slider::EventType type) {
    auto* slider = dynamic_cast<eng::ui::Slider*>(sender);
    if (slider && type == eng::ui::Slider::EventType::ON_SLIDEBALL_UP)
        KelD::saveBgmVolume(static_cast<float>(slider->getPercent()));
}

void BlxSet::seSliderEvent(eng::Ref* sender, eng::ui::Slider::EventType type) {
    auto* slider = dynamic_cast<eng::ui::Slider*>(sender);
    if (slider && type == eng::ui::Slider::EventType::ON_SLIDEBALL_UP)
        KelD::saveSeVolume(static_cast<float>(slider->getPercent()));
}

void BlxSet::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    switch (node->getTag()) {
        case kTitle: open("KelTop"); break;
        case kAbout: addChild(BlxAbout::create(), kZDialog); break;
        case kRules:
            // The flag has to be set before the rules can finish: with it they close and uncover
            // this menu, without it they would replace the scene with a game.
            lastPageFlagForHowTo = "BlxSet";
            // The rules come wrapped in a scene node, added here as a child. PuzzleDialog::close
            // finds that wrapper under another parent and removes it together with the dialog.
            addChild(BlxHowTo::createScene(), kZDialog);
            break;
        case kRank: eng::Leaderboards::shared().showAll(); break;
        case kReset: addChild(BlxConfirmReset::create(), kZDialog); break;
        // History is pushed, unlike the other scenes opened here, so the menu remains beneath it
        // to come back to.
        case kHistory: open("BlxHistory", true); break;
        case kLanguage:
            lastPageFlagForHowTo = "BlxSet";
            open("KelLocalizeList");
            break;
        case kLine: eng::Bridge::openExternalUrl(KelD::webUrl("chat_account_url")); break;
        case kBack: open("KelBonus"); break;
        default: break;
    }
}
