/*
 * Builds the title screen in one pass and turns taps on its buttons into scene changes, a confirm
 * dialog or opened web pages. init() gives each button a tag and the same listener, so
 * touchEvent() can choose the action from the tag alone. Two flags shape the flow: the global
 * FromKelDFlag decides whether the menu fades in or is there at once, and busy_ holds taps back
 * until that fade is over. Saved keys read through KelD::itKey decide whether Continue and the
 * bonus game can be used.
 */
#include "screens/KelTop.h"

#include <cstdio>

#include "services/KelNative.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/KelConfirmPlayFirst.h"
#include "services/Globals.h"
#include "services/ScreenRegistry.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"

namespace {

// The confirm dialog's order is far above the rest, so it covers the whole menu. kZCaption only
// ranks a caption among the children of its own button.
constexpr int kZBack = 2000;
constexpr int kZContent = 2001;
constexpr int kZCaption = 2002;
constexpr int kZConfirm = 100000;

// Index i here matches tag kNewGame + i, and the link arrays match kChat + i. Reordering an array
// without the enum would put a caption on the wrong action.
const char* const kMainCaptions[] = {"はじめから", "つづきから", "ボーナスゲーム"};
const char* const kMainNames[] = {"newGame", "continue", "bonusGame"};
const char* const kLinkPictures[] = {"LINE_APP.png", "youtube_social_squircle_red.png"};
const char* const kLinkNames[] = {"chatLink", "videoLink"};

// Holds the current opacity for `wait` seconds, then takes one second to reach `to`;
// fadeAfter(1.0, 255) is therefore finished after 2 seconds.
eng::Action* fadeAfter(double wait, uint8_t to) {
    return eng::Sequence::create({eng::DelayTime::create(wait), eng::FadeTo::create(1.0, to)});
}

}  // namespace

eng::Scene* KelTop::createScene() { return eng::createSceneWith<KelTop>(); }

KelTop* KelTop::create() { return eng::createInitialized<KelTop>(); }

bool KelTop::init() {
    setContentSize(eng::Director::shared().getVisibleSize());
    color_ = {27, 36, 41};
    opacity_ = 235;
    // Set before any button exists, and released by the button loop below, either at once or by a
    // timer.
    busy_ = 1;
    const float w = winSize.width, h = winSize.height;

    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.1), eng::CallFunc::create([] { KelD::PlayBGM("KaloaBeach01_1m", 1.0f); })}));
    purgeCach = true;

    KelSQLite::sqliteResetDataBase("hint");
    KelSQLite::sqliteResetDataBase("localize");
    KelSQLite::sqliteResetDataBase("puzzleMov");
    KelSQLite::sqliteCreateDataBase("score_list");

    KelD::setStr("lastPage", "KelTop");

    addChild(KelD::createTopBack(), kZBack);

    auto* title = eng::Sprite::create("title.png");
    title->setName("title");
    title->setPosition(0.5f * w, 0.7f * h);
    title->setOpacity(0);
    title->runAction(eng::FadeTo::create(1.0, 255));
    addChild(title, kZContent);

    // Read once here; touchEvent() sets the flag to 0 on the first accepted tap, so a later visit
    // skips the fade unless the flag is set to 1 again.
    const bool firstVisit = FromKelDFlag == 1;
    for (int i = 0; i < 3; ++i) {
        // The rows sit at 0.42, 0.33 and 0.24 of the height, with the ids 1002, 1003 and 1004.
        auto* btn = KelD::createBtn(0.5f * w, (0.42f - 0.09f * i) * h, 0.6f * w, 0.075f * h, kNewGame + i);
        btn->setName(kMainNames[i]);
        btn->setCascadeOpacityEnabled(true);
        btn->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        addChild(btn, kZContent);
        // The caption is a child of the button, so it is centred in the button's own size and not
        // in screen coordinates.
        const eng::Size c = btn->getContentSize();
        auto* caption = KelD::createLabel(KelD::localizeText(kMainCaptions[i]), 0.5f * c.width, 0.5f * c.height, 50);
        btn->addChild(caption, kZCaption);

        if (firstVisit) {
            uint8_t target = 255;
            // With no game played yet, Continue is disabled and fades to 0, which leaves a gap in
            // its row instead of moving the bonus button up.
            if (kNewGame + i == kContinue && KelD::itKey("PlayedOnce") != 1) {
                btn->setEnabled(false);
                target = 0;
            }
            btn->setOpacity(0);
            btn->runAction(fadeAfter(1.0, target));
            // One second of waiting plus one of fading gives the 2 seconds after which taps count.
            // Each of the three passes queues the same harmless reset on the layer.
            runAction(eng::Sequence::create({eng::DelayTime::create(2.0), eng::CallFunc::create([this] { busy_ = 0; })}));
        } else {
            busy_ = 0;
        }
        // Comes after the fade code on purpose: hiding the node wins over whatever opacity its
        // fade reaches.
        if (kNewGame + i == kBonus && KelD::itKey("30gateOpen") != 1) {
            btn->setEnabled(false);
            btn->setVisible(false);
        }
    }

    char version[64];
    std::snprintf(version, sizeof version, "ver.%s", eng::Application::shared().getVersion().c_str());
    auto* ver = KelD::createLabel(version, 30, h - headerBannerMargin - safeHeader - 20, 35);
    ver->setName("version");
    // Anchored at its top left corner, so the text hangs down from the point under the banner and
    // the safe area.
    ver->setAnchorPoint({0.f, 1.f});
    ver->setOpacity(0);
    ver->runAction(fadeAfter(1.0, 255));
    addChild(ver, kZContent);

    auto* bug = KelD::createBlankBtn(KelD::locTextFrEn("BugReport"), w, footerBannerMargin + safeFooter + 10, 0.4f * w,
                                     0.06f * h, kBugReport, 30);
    bug->setName("bugReport");
    bug->setAnchorPoint({1.f, 0.f});
    bug->setOpacity(0);
    bug->runAction(fadeAfter(2.0, 255));
    bug->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(bug, kZContent);

    for (int i = 0; i < 2; ++i) {
        auto* link = eng::ui::Button::create(kLinkPictures[i], kLinkPictures[i]);
        link->setName(kLinkNames[i]);
        link->setAnchorPoint({0.f, 0.f});
        // Left edges fall at x = 50 and x = 180, measured from the bottom left anchor.
        link->setPosition(50 + 130.f * i, footerBannerMargin + 20 + safeFooter + 10);
        link->setTag(kChat + i);
        link->setOpacity(0);
        link->setScale(0.8f);
        link->runAction(fadeAfter(2.0, 255));
        link->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        addChild(link, kZContent);
    }
    return true;
}

void KelTop::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (busy_ == 1) return;
    // One tap sends several event types; acting on ENDED alone runs the action once, after the
    // finger lifts.
    if (type != eng::ui::TouchEventType::ENDED) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    KelD::PlaySE("fClick_01");
    FromKelDFlag = 0;
    auto& director = eng::Director::shared();
    switch (node->getTag()) {
        case kNewGame:
            // A new game after an earlier one asks first through the dialog; otherwise STAGE is
            // set to 1 before the game scene is created.
            if (KelD::itKey("PlayedOnce") == 1) {
                addChild(KelConfirmPlayFirst::create(), kZConfirm);
            } else {
                STAGE = 1;
                // The registry's result is tested first, so a null scene leaves the title screen
                // in place.
                if (eng::Scene* game = ScreenRegistry::create("KelGame"))
                    director.replaceScene(eng::TransitionFade::create(2.0, game, eng::Color3B::white()));
            }
            break;
        case kContinue:
            if (eng::Scene* game = ScreenRegistry::create("KelGame")) director.replaceScene(game);
            break;
        case kBonus:
            if (eng::Scene* bonus = ScreenRegistry::create("KelBonus")) director.replaceScene(bonus);
            break;
        case kBugReport: KelNative::openUrl(KelD::formUrl("bug_report_url")); break;
        case kChat: KelNative::openUrl(KelD::webUrl("chat_account_url")); break;
        case kVideo: KelNative::openUrl(KelD::webUrl("video_url")); break;
        default: break;
    }
}
