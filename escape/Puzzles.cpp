// The puzzle dispatcher: every lock row's buttons, values, flashes and enter outcome.
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "services/KelD.h"

using locks::Lock;

namespace {

std::string format2(const std::string& fmt, int a, int b) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), a, b);
    return out;
}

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

}  // namespace

int* KelGame::lockSlots(const Lock& lock) {
    switch (lock.slots) {
        case locks::Slots::Code: return nullptr;
        case locks::Slots::DirDial: return dirDial + lock.base;
        case locks::Slots::DigitDial: return digitDial + lock.base;
        case locks::Slots::LetterIndex: return letterIndex + lock.base;
    }
    return nullptr;
}

int KelGame::lockValue(const Lock& lock, int i) const {
    if (lock.slots == locks::Slots::Code) return codeValue;
    return const_cast<KelGame*>(this)->lockSlots(lock)[i];
}

void KelGame::setLockValues(const Lock& lock, int value) {
    if (lock.slots == locks::Slots::Code) {
        codeValue = value;
        codeCount = 0;
        return;
    }
    int* v = lockSlots(lock);
    for (int i = 0; i < lock.count; ++i) v[i] = value;
}

void KelGame::setBtnForPass(float x, float y, float w, float h, int tag) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::ui::Button* b = makeSpot({x, y, x + w, y + h}, "pass" + std::to_string(tag));
    b->setTag(tag);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventPass(s, t); });
    pic->addChild(b, 1012);
}

void KelGame::buildLock(const Lock& lock) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    if (lock.clearOnOpen) setLockValues(lock, 0);
    auto button = [&](int tag) {
        if (const catalogue::SpotRect* r = catalogue::findSpot(lock.view, std::to_string(tag)))
            setBtnForPass(r->box.x1, r->box.y1, r->box.x2 - r->box.x1, r->box.y2 - r->box.y1, tag);
    };
    for (int i = 0; i < lock.count; ++i) {
        button(lock.firstTag + i);
        if (lock.draw == locks::Draw::Part) {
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
    button(lock.enterTag);
}

void KelGame::touchEventPass(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (KelD::Yes("NoTouch") || KelD::Yes("NoTouchMovingRoom") || KelD::Yes("NoTouchUpdatingBaseView")) return;
    if (eventLock == 1 || enterLock == 1 || textLock == 1) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    const Lock* lock = catalogue::findLockByTag(tag);
    if (!lock) return;

    if (tag != lock->enterTag) {
        const int i = tag - lock->firstTag;
        KelD::PlaySE(lock->pressSound);
        if (!lock->pressFlash.empty()) PlayPushBtn(lock->pressFlash, i);
        if (lock->input == locks::Input::Digits) {
            codeValue = static_cast<int>((codeValue * 10LL + (i + 1)) % kCodeModulus);
            if (codeCount < 1000) ++codeCount;
            return;
        }
        int& v = lockSlots(*lock)[i];
        v = v >= lock->top ? 0 : v + 1;
        eng::Node* pic = GetNewDetailRoom();
        if (lock->draw == locks::Draw::Part) {
            updateDetailViewParts(format2(lock->partFormat, i, v), format2(lock->childFormat, i, 0));
        } else if (lock->draw == locks::Draw::Label && pic) {
            if (auto* label = dynamic_cast<eng::Label*>(pic->getChildByTag(lock->labelTag + i)))
                label->setString(labelText(*lock, v));
        }
        return;
    }

    PlayPushEnterBtn(lock->enterSound, lock->enterFlash);
    bool right;
    if (lock->input == locks::Input::Digits) {
        right = codeCount == static_cast<int>(lock->answer.size()) && codeValue == answerNumber(*lock);
    } else {
        right = static_cast<int>(lock->answer.size()) == lock->count;
        for (int i = 0; right && i < lock->count; ++i) right = lockSlots(*lock)[i] == lock->answer[i];
    }
    if (lock->clearAfterEnter) setLockValues(*lock, 0);
    if (!right) {
        playEvent("ItSeemsWrong");
        return;
    }
    if (!lock->prerequisite.empty() && KelD::No(lock->prerequisite)) {
        playEvent("ShowHaveToDoSomethingYet");
        return;
    }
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

void KelGame::PlayPushBtn(const std::string& prefix, int index) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eventLock = 1;
    const std::string child = prefix + "Dw" + std::to_string(index);
    makePartsAtDetail(prefix + std::to_string(index), child);
    eng::RefPtr<eng::Node> flash(pic->getChildByName(child));
    after(0.1f, [this, flash] {
        if (flash) flash->removeFromParent();
        eventLock = 0;
    });
}

void KelGame::PlayPushEnterBtn(const std::string& sound, const std::string& name) {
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
