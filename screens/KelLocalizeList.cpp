/*
 * Lists the languages as a two-column grid of buttons and stores the chosen code under "loc". The
 * shared lastPageFlagForHowTo tells which settings screen opened the list; it selects the
 * background during creation and the destination on leaving, so it must stay unchanged in between.
 * The close button and the back key take the same path through touchEvent as a choice, only
 * without storing a code.
 */
#include "screens/KelLocalizeList.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"
#include "services/ModalGate.h"

namespace {

struct Language {
    const char* caption;  // in the language itself, never translated
    const char* code;
};

// Tag i + 1 for entry i.
const Language kLanguages[] = {
    {"日本語", "ja"},   {"English", "en"},     {"한국", "ko"},       {"Français", "fr"},
    {"Italiano", "it"}, {"简体中文", "zh_cn"}, {"繁體中文", "zh_tw"}, {"русский", "ru"},
};
// Taken from the array, so a new entry extends both the grid and the tag check in touchEvent.
constexpr int kCount = sizeof kLanguages / sizeof kLanguages[0];

bool fromPuzzle() { return lastPageFlagForHowTo == "BlxSet"; }

}  // namespace

eng::Scene* KelLocalizeList::createScene() { return eng::createSceneWith<KelLocalizeList>(); }

KelLocalizeList* KelLocalizeList::create() { return eng::createInitialized<KelLocalizeList>(); }

bool KelLocalizeList::init() {
    setContentSize(eng::Director::shared().getVisibleSize());
    color_ = {27, 36, 41};
    opacity_ = 235;
    const float w = winSize.width, h = winSize.height;

    eng::Sprite* back = fromPuzzle() ? KelD::createBonusBack() : KelD::createTopBack();
    back->setName("languageBack");
    addChild(back, 2000);
    addChild(KelD::createTitleLabel("Language", 90), 2001);

    // Cut to a whole number: a width of 640 gives 153, hence column centres at 167 and 473.
    const float g = static_cast<float>(static_cast<int>(0.24f * w));
    // Entries fill the grid row by row. Entry 5 goes to the right column of row 2, so at a width
    // of 640 it sits 2 x 128 below the first row.
    for (int i = 0; i < kCount; ++i) {
        const float x = i % 2 == 0 ? 0.5f * w - g : 0.5f * w + g;
        const float y = 0.7f * h - 0.2f * w * static_cast<float>(i / 2);
        // Tags start at 1 because 0 is kClose.
        auto* b = KelD::createBtn(kLanguages[i].caption, x, y, 0.4f * w, 0.16f * w, i + 1, 50);
        b->setName(std::string("lang_") + kLanguages[i].code);
        b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        addChild(b, 2001);
    }
    auto* close = KelD::createCloseBtn(kClose);
    close->setName("languageClose");
    close->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(close, 2001);
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [this, close] {
        ModalGate::press(close, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    });
    return true;
}

void KelLocalizeList::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || type != eng::ui::TouchEventType::ENDED) return;
    KelD::PlaySE("fClick_01");
    // Closing counts as a choice too: the device language is no longer followed.
    KelD::setIt("languageSelected", 1);
    const int tag = node->getTag();
    // Tag 2 stores "en" from index 1. The close button's tag 0 fails the test and leaves the
    // stored code as it was.
    if (tag >= 1 && tag <= kCount) KelD::setStr("loc", kLanguages[tag - 1].code);
    const char* next = "KelSet";
    if (fromPuzzle()) {
        // Reset once used; otherwise a list opened later from KelSet would return to the puzzle.
        lastPageFlagForHowTo.clear();
        next = "BlxSet";
    }
    if (eng::Scene* scene = ScreenRegistry::create(next)) eng::Director::shared().replaceScene(scene);
}
