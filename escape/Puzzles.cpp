// The puzzle dispatcher: every lock row's buttons, values, flashes and enter outcome.
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"
#include "services/KelD.h"
#include "services/KelData.h"

using locks::Lock;

namespace {

// The format may hold at most two integer conversions. With a single one, as for a child name that
// carries just the index, b is ignored. The result is cut at 127 characters.
std::string format2(const std::string& fmt, int a, int b) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), a, b);
    return out;
}

// With symbols "ABC", value 1 gives "B", and a value outside the string gives an empty text.
// Symbols are picked by byte, so they must be single-byte characters.
std::string labelText(const Lock& lock, int value) {
    if (!lock.symbols.empty())
        return value >= 0 && value < static_cast<int>(lock.symbols.size()) ? lock.symbols.substr(value, 1) : "";
    return std::to_string(value);
}

// The digits of an answer as the six-button lock counts them: 1, 2, 4, 6 -> 1246.
long long answerNumber(const Lock& lock) {
    long long n = 0;
    for (int d : lock.answer) n = n * 10 + d;
    return n;
}

// Enough digits for any answer; longer runs of presses keep only the last ones.
constexpr long long kCodeModulus = 1000000000;

std::string formatIndex(const std::string& fmt, int i) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), i);
    return out;
}

}  // namespace

// A row uses a stretch of a shared array: with base 4, its value 0 is digitDial[4]. Base plus
// count must stay inside the array. Null means the input is kept elsewhere, in codeValue or in a
// text.
int* KelGame::lockSlots(const Lock& lock) {
    switch (lock.slots) {
        case locks::Slots::Code:
        case locks::Slots::PassInput:
        case locks::Slots::SosInput: return nullptr;
        case locks::Slots::DirDial: return dirDial + lock.base;
        case locks::Slots::DigitDial: return digitDial + lock.base;
        case locks::Slots::LetterIndex: return letterIndex + lock.base;
    }
    return nullptr;
}

std::string* KelGame::lockText(const Lock& lock) {
    if (lock.slots == locks::Slots::PassInput) return &passInput;
    if (lock.slots == locks::Slots::SosInput) return &sosInput;
    return nullptr;
}

int KelGame::lockValue(const Lock& lock, int i) const {
    if (lock.input == locks::Input::Slots) return KelD::itKey(formatIndex(lock.keyFormat, i));
    if (lock.slots == locks::Slots::Code) return codeValue;
    if (const int* v = const_cast<KelGame*>(this)->lockSlots(lock)) return v[i];
    return 0;
}

void KelGame::setLockValues(const Lock& lock, int value) {
    if (std::string* text = lockText(lock)) {
        text->clear();
        return;
    }
    if (lock.slots == locks::Slots::Code) {
        codeValue = value;
        // The count must restart with the value, since the enter button compares both.
        codeCount = 0;
        return;
    }
    if (lock.input == locks::Input::Slots) return;  // the slots are the store's
    int* v = lockSlots(lock);
    // No null check is needed: lockSlots returns null for the Code and text kinds, and those have
    // returned above.
    for (int i = 0; i < lock.count; ++i) v[i] = value;
    storeLockValues(lock);
}

void KelGame::storeLockValues(const Lock& lock) {
    if (lock.keyFormat.empty() || lock.input == locks::Input::Slots) return;
    if (const int* v = lockSlots(lock))
        for (int i = 0; i < lock.count; ++i) KelD::setIt(formatIndex(lock.keyFormat, i), v[i]);
}

// Reads back what storeLockValues wrote, skipping the same rows, so both must build the same keys.
void KelGame::loadStoredLockValues() {
    for (const auto* table : catalogue::lockTables())
        for (const Lock& lock : *table) {
            if (lock.keyFormat.empty() || lock.input == locks::Input::Slots) continue;
            if (int* v = lockSlots(lock))
                for (int i = 0; i < lock.count; ++i) v[i] = KelD::itKey(formatIndex(lock.keyFormat, i));
        }
}

void KelGame::setBtnForPass(float x, float y, float w, float h, int tag) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::ui::Button* b = makeSpot({x, y, x + w, y + h}, "pass" + std::to_string(tag));
    // touchEventPass finds the lock by this tag, so two locks cannot share one.
    b->setTag(tag);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventPass(s, t); });
    pic->addChild(b, 1012);
}

void KelGame::buildLock(const Lock& lock) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    // Clearing comes before drawing, so that parts and labels show the cleared values.
    if (lock.clearOnOpen) setLockValues(lock, 0);
    auto button = [&](int tag) {
        if (const catalogue::SpotRect* r = catalogue::findSpot(lock.view, std::to_string(tag)))
            setBtnForPass(r->box.x1, r->box.y1, r->box.x2 - r->box.x1, r->box.y2 - r->box.y1, tag);
    };
    for (int i = 0; i < lock.count; ++i) {
        button(lock.firstTag + i);
        if (lock.draw == locks::Draw::Part) {
            // The picture depends on index and value, but the child's name is built from the index
            // alone, so a press can replace the part under the same name.
            makePartsAtDetail(format2(lock.partFormat, i, lockValue(lock, i)), format2(lock.childFormat, i, 0));
        } else if (lock.draw == locks::Draw::Label) {
            eng::Label* label = eng::Label::createWithTTF(labelText(lock, lockValue(lock, i)), lock.font,
                                                          lock.fontSize, {750, 0}, eng::TextHAlignment::CENTER);
            label->setTextColor({255, 255, 255, 255});
            label->setAnchorPoint({0.5f, 0.5f});
            label->setPosition(lock.labelX + lock.labelDx * i, lock.labelY);
            label->setTag(lock.labelTag + i);
            pic->addChild(label, 1011);
        }
    }
    // An enterTag of 0 means the row has no enter button.
    if (lock.enterTag) button(lock.enterTag);
}

// A tap leads to the row that owns the tag. Slots and Keypad rows go to useSlot and typeKey. For
// the rest, a tag other than enterTag changes the input, while the enter tag compares it with the
// answer and hands the verdict to settle.
void KelGame::touchEventPass(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (KelD::Yes("NoTouch") || KelD::Yes("NoTouchMovingRoom") || KelD::Yes("NoTouchUpdatingBaseView")) return;
    if (eventLock == 1 || enterLock == 1 || textLock == 1) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    const Lock* lock = catalogue::findLockByTag(tag);
    if (!lock) return;

    if (lock->input == locks::Input::Slots) {
        useSlot(*lock, tag - lock->firstTag);
        return;
    }
    if (lock->input == locks::Input::Keypad) {
        typeKey(*lock, tag - lock->firstTag);
        return;
    }
    if (tag != lock->enterTag) {
        const int i = tag - lock->firstTag;
        KelD::PlaySE(formatIndex(lock->pressSound, i));
        if (!lock->pressFlash.empty()) PlayPushBtn(lock->pressFlash, i);
        if (lock->input == locks::Input::Digits) {
            // Button 0 enters 1, so the first, second and fourth buttons make 124. The product is
            // taken in long long because a nine-digit value times ten can overflow an int.
            codeValue = static_cast<int>((codeValue * 10LL + (i + 1)) % kCodeModulus);
            // The modulus drops early digits, so the count is what tells a long run of presses
            // from a right answer with the same ending. It stops at 1000, so it cannot overflow.
            if (codeCount < 1000) ++codeCount;
            return;
        }
        int& v = lockSlots(*lock)[i];
        // Past the top the value starts again: with top 9, 9 becomes 0.
        v = v >= lock->top ? 0 : v + 1;
        eng::Node* pic = GetNewDetailRoom();
        if (lock->draw == locks::Draw::Part) {
            updateDetailViewParts(format2(lock->partFormat, i, v), format2(lock->childFormat, i, 0));
        } else if (lock->draw == locks::Draw::Label && pic) {
            if (auto* label = dynamic_cast<eng::Label*>(pic->getChildByTag(lock->labelTag + i)))
                label->setString(labelText(*lock, v));
        } else if (lock->draw == locks::Draw::Hands && pic && i < static_cast<int>(lock->children.size())) {
            // The angle is absolute: value 3 stands at 135 degrees however the hand got there.
            if (eng::Node* hand = pic->getChildByName(lock->children[i]))
                hand->runAction(eng::RotateTo::create(0.1, 45.f * v));
        }
        storeLockValues(*lock);
        return;
    }

    PlayPushEnterBtn(lock->enterSound, lock->enterFlash);
    bool right;
    if (lock->input == locks::Input::Digits) {
        right = codeCount == static_cast<int>(lock->answer.size()) && codeValue == answerNumber(*lock);
    } else {
        // The sizes are compared first so that the loop cannot read past the answer's end.
        right = static_cast<int>(lock->answer.size()) == lock->count;
        for (int i = 0; right && i < lock->count; ++i) right = lockSlots(*lock)[i] == lock->answer[i];
    }
    // The verdict is already in right, so clearing cannot change it, and whatever settle starts
    // finds the lock reset.
    if (lock->clearAfterEnter) setLockValues(*lock, 0);
    settle(*lock, right);
}

// The prerequisite matters only for a right answer: a wrong one plays wrongEvent whether it is met
// or not, and a right one given too early plays earlyEvent without opening the lock.
void KelGame::settle(const Lock& lock, bool right) {
    if (!right) {
        playEvent(lock.wrongEvent);
        return;
    }
    if (!lock.prerequisite.empty() && KelD::No(lock.prerequisite)) {
        playEvent(lock.earlyEvent);
        return;
    }
    openLock(lock);
}

// The flags are set first, so the event or routine finds them set. With a resultDelay the items
// are removed before the result runs; without one, the result is started first.
void KelGame::openLock(const Lock& l) {
    const Lock* lock = &l;  // rows live as long as the program
    for (const std::string& flag : lock->setsFlags) KelD::setIt(flag, 1);
    auto result = [this, lock] {
        if (lock->result == locks::Result::Event) playEvent(lock->event);
        else if (lock->second.empty()) playEventRoutine(lock->first);
        else playEventRoutine(lock->first, lock->second);
    };
    if (lock->resultDelay > 0) after(lock->resultDelay, result);
    else result();
    for (const std::string& key : lock->removes) deleteUselessParts(key);
}

// Puts the selected item into the slot or, when the selection does not fit this lock, takes back
// the item held there. The store keeps the item's number, 1 to top, with 0 for an empty slot.
void KelGame::useSlot(const Lock& lock, int slot) {
    const std::string key = formatIndex(lock.keyFormat, slot);
    const int held = KelD::itKey(key);
    const std::string selected = KelD::strKey("selectedParts");
    int offered = 0;
    for (int n = 1; n <= lock.top && !offered; ++n)
        if (selected == "p" + formatIndex(lock.itemFormat, n) + ".png") offered = n;
    if (offered) {
        if (held) return;  // one item a slot
        KelData::shared()->removePartsAtIndex(selectedIndex);
        resetPartsIcons();
        KelD::PlaySE(lock.pressSound);
        KelD::setIt(key, offered);
        updateDetailViewParts(format2(lock.partFormat, slot, offered), formatIndex(lock.childFormat, slot));
        // lockValue reads the store, so the new item must be stored by now. A set that does not
        // match plays no event and simply stays in place.
        bool right = static_cast<int>(lock.answer.size()) == lock.count;
        for (int i = 0; right && i < lock.count; ++i) right = lockValue(lock, i) == lock.answer[i];
        if (right) openLock(lock);
        return;
    }
    if (!held || !roomForItem()) return;
    KelD::PlaySE(lock.takeSound);
    getPartsRoutine(formatIndex(lock.itemFormat, held), InventoryBar::kReturn);
    KelD::setIt(key, 0);
    // The close-up is reopened after the slot is set to 0, since lockValue reads the store when
    // parts are drawn.
    removeDetailBack();
    makeDetailView(lock.view);
}

// There is no enter key: the character that brings the text to the answer's length settles the
// lock. With an answer of four characters, the fourth press decides.
void KelGame::typeKey(const Lock& lock, int key) {
    std::string* text = lockText(lock);
    const size_t length = lock.textAnswer.size();
    if (!text || key < 0 || key >= static_cast<int>(lock.keys.size()) || text->size() >= length) return;
    KelD::PlaySE(lock.pressSound);
    *text += lock.keys[key];
    eng::Node* pic = GetNewDetailRoom();
    if (auto* label = pic ? dynamic_cast<eng::Label*>(pic->getChildByTag(lock.labelTag)) : nullptr)
        label->setString(*text);
    if (text->size() < length) return;
    const bool right = *text == lock.textAnswer;
    // Emptied before settle, so the next try starts afresh whatever the outcome.
    text->clear();
    settle(lock, right);
}

void KelGame::PlayPushBtn(const std::string& prefix, int index) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eventLock = 1;
    const std::string child = prefix + "Dw" + std::to_string(index);
    makePartsAtDetail(prefix + std::to_string(index), child);
    // Held by the timer, so the node still exists when it is removed, even if the close-up has
    // gone by then.
    eng::RefPtr<eng::Node> flash(pic->getChildByName(child));
    after(0.1f, [this, flash] {
        if (flash) flash->removeFromParent();
        eventLock = 0;
    });
}

void KelGame::PlayPushEnterBtn(const std::string& sound, const std::string& name) {
    // Separate from eventLock, so the end of a button's flash cannot release it early.
    enterLock = 1;
    KelD::PlaySE(sound);
    eng::Node* pic = GetNewDetailRoom();
    eng::RefPtr<eng::Node> flash;
    if (pic) {
        makePartsAtDetail(name, name);
        flash = pic->getChildByName(name);
    }
    after(0.1f, [this, flash] {
        if (flash) flash->removeFromParent();
        enterLock = 0;
    });
}
