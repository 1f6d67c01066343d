/*
 * Offers the hints and the answer for the player's current step. Creating the screen finds the
 * first unsolved step and stores its index in the shared itFlag, which KelHint later uses as its
 * table row. A released button sets itHint where a hint was chosen, then replaces the scene by a
 * screen looked up by name. When no unsolved step is left, a notice takes the place of the three
 * buttons.
 */
#include "screens/KelHintAnswerList.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"

namespace {

// Both arrays are indexed by the button's tag, so their order must match kHint1, kHint2 and
// kAnswer.
const char* const kCaptions[] = {"ヒント 1", "ヒント 2", "答え"};
const char* const kNames[] = {"hint1", "hint2", "answer"};

}  // namespace

eng::Scene* KelHintAnswerList::createScene() { return eng::createSceneWith<KelHintAnswerList>(); }

KelHintAnswerList* KelHintAnswerList::create() { return eng::createInitialized<KelHintAnswerList>(); }

int KelHintAnswerList::stepCount() { return KelSQLite::getArrNumFromInt("hint", KelSQLite::kHintCountByStage, 1); }

// Queries the rows one by one and stops at the first whose flag reads 0. Flags 1, 1, 0, 1 give 2;
// with all of them set the result equals stepCount(), and with no rows it is 0.
int KelHintAnswerList::firstUnsolvedStep() {
    const int n = stepCount();
    int step = 0;
    for (int i = 0; i < n; ++i) {
        const std::string flag = KelSQLite::getCharFromInt("hint", KelSQLite::kHintFlagByNum, i).value_or("");
        if (KelD::itKey(flag) == 0) break;
        ++step;
    }
    return step;
}

bool KelHintAnswerList::init() {
    // The screen's own buttons take their touches; nothing else does.
    gate_.open(
        this,
        [this](eng::Vec2 p) {
            // Only direct children are searched, so a button nested in another node would not be
            // found. Hidden and disabled buttons are passed over.
            for (eng::Node* c : getChildren()) {
                auto* b = dynamic_cast<eng::ui::Widget*>(c);
                if (b && b->isVisibleInTree() && b->isEnabled() && b->getWorldBoundingBox().contains(p)) return true;
            }
            return false;
        },
        [this] {
            ModalGate::press(dynamic_cast<eng::ui::Widget*>(getChildByName("hintListClose")),
                             [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        });
    const float w = winSize.width, h = winSize.height;
    const int steps = stepCount();
    // Must be set before a hint can be opened, since it selects the row to show. A value equal to
    // steps refers to no row.
    itFlag = firstUnsolvedStep();

    addChild(KelD::createCommonBack(), 0);
    addChild(KelD::createTitleLabel("Hint & Answer", 80), 1);

    // With every step solved there is no current row: say so rather than offer empty hints.
    if (steps > 0 && itFlag >= steps) {
        eng::Label* done = KelD::createLabel(KelD::localizeText("すべての謎を解きました！¥ヒントはもう必要ありません。"),
                                             0.5f * w, 0.55f * h, 50);
        done->setWidth(0.8f * w);
        done->setName("allSolved");
        addChild(done, 1);
    } else {
        // An empty table also ends up here, with itFlag 0. The loop index doubles as the tag, and
        // centres 180 apart with a height of 130 leave gaps of 50.
        for (int j = 0; j < 3; ++j) {
            auto* b = KelD::createBtn(KelD::localizeText(kCaptions[j]), 0.5f * w, 0.6f * h - 180 * j, 0.8f * w, 130, j, 50);
            b->setName(kNames[j]);
            b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
            addChild(b, 1);
        }
    }
    auto* close = KelD::createCloseBtn(kClose);
    close->setName("hintListClose");
    close->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(close, 1);
    return true;
}

void KelHintAnswerList::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    const char* next = nullptr;
    switch (node->getTag()) {
        case kHint1: itHint = 1; next = "KelHint"; break;
        case kHint2: itHint = 2; next = "KelHint"; break;
        // itHint keeps its old value here; only the two hint cases set it.
        case kAnswer: next = "KelAnswer"; break;
        case kClose: next = "KelGame"; break;
        // Leaving here keeps next from being null when it reaches the registry.
        default: return;
    }
    if (eng::Scene* scene = ScreenRegistry::create(next)) eng::Director::shared().replaceScene(scene);
}

void KelHintAnswerList::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

void KelHintAnswerList::onExit() {
    gate_.detach();
    eng::Layer::onExit();
}
