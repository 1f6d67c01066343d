// Close-ups by name: the preamble, the catalogue interpreter and the tap rules.
#include "engine/core/Action.h"
#include "engine/core/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"
#include "escape/Pictures.h"
#include "services/KelD.h"
#include "services/KelData.h"

using catalogue::Element;
using catalogue::Step;

namespace {

// Cycles a sprite through numbered pictures; back on the first when stopped.
class FrameCycle : public eng::IntervalAction {
public:
    // The duration is one full pass: 4 pictures at 0.1 s each make an action of 0.4 s. The format
    // needs exactly one integer conversion, because show() fills it with the frame number.
    FrameCycle(std::string format, int count, double perFrame)
        : eng::IntervalAction(perFrame * count), format_(std::move(format)), count_(count) {}
    void update(float progress) override {
        // Progress picks the frame by scaling: with 4 pictures, 0.5 gives frame 2, while 1.0 gives
        // 4, which the next line pulls back to 3, the last picture there is.
        int frame = static_cast<int>(progress * count_);
        if (frame >= count_) frame = count_ - 1;
        if (frame < 0) frame = 0;
        show(frame);
    }
    void stop() override {
        // show() reaches the sprite through getTarget(), so the first picture is put back before
        // the base class ends the action.
        show(0);
        eng::IntervalAction::stop();
    }

private:
    void show(int frame) {
        // Several updates can fall on one frame; the texture is set just when the frame number
        // changes.
        if (frame == shown_) return;
        shown_ = frame;
        char name[128];
        std::snprintf(name, sizeof name, format_.c_str(), frame);
        if (auto* s = dynamic_cast<eng::Sprite*>(getTarget())) s->setTexture(name);
    }
    std::string format_;
    int count_;
    // Starts at 0, so the first pass sets no texture for frame 0. The sprite must already carry
    // that picture, as the flame in buildElements() does.
    int shown_ = 0;
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The format comes from the catalogue and must hold one integer conversion. Results are cut at 127
// characters, so a longer picture or key name would no longer match.
std::string formatIndex(const std::string& fmt, int i) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), i);
    return out;
}

std::string formatPair(const std::string& fmt, int a, int b) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), a, b);
    return out;
}

}  // namespace

// Opens whatever a name stands for. The buttons, viewMode and lastTag are set before the name is
// looked at, so a room move and a catalogue entry both start from the same state. Entries can come
// back here through runOutcome(), so one call may pass through several names.
void KelGame::makeDetailView(const std::string& name) {
    if (btnLeft) btnLeft->setVisible(false);
    if (btnRight) btnRight->setVisible(false);
    if (btnBack) btnBack->setVisible(true);
    viewMode = 2;
    KelD::setStr("lastTag", name);
    // The prefix is tested before the catalogue, so an entry whose name begins with "move" would
    // never be found from here.
    if (startsWith(name, "move")) {
        moveRoom(name);
        return;
    }
    if (const catalogue::Entry* entry = catalogue::findEntry(name)) runEntry(*entry, name);
    else eng::AssetAudit::noteMissing("close-up", name);  // a room whose rows are not written yet
}

// An entry is one of three things, tested in this order: a forward to the event with the name it
// was opened as, an action that picks an outcome, or a picture with elements on it.
void KelGame::runEntry(const catalogue::Entry& entry, const std::string& openedAs) {
    if (entry.isForward) {
        playEvent(openedAs);
        return;
    }
    if (entry.isAction) {
        const std::string selected = KelD::strKey("selectedParts");
        // The first case that fits wins, so a case with stricter flag tests has to stand before a
        // looser one for the same item. When none fits, the entry's otherwise steps run.
        for (const catalogue::Case& c : entry.cases) {
            if (c.selected == selected && holds(c.only)) {
                runOutcome(c.then);
                return;
            }
        }
        runOutcome(entry.otherwise);
        return;
    }
    const std::string& picture = entry.pictureFor(openedAs);
    AddOrUpdateBaseView(picture);
    // With plainOnly set, the sound is kept for the entry's first name; opening it under another
    // name is silent. Such an entry needs at least one name, as front() is read without a check.
    if (!entry.sound.empty() && (!entry.plainOnly || openedAs == entry.names.front())) KelD::PlaySE(entry.sound);
    // Fetched after AddOrUpdateBaseView(), so the elements go onto the picture just laid and not
    // onto the one before it.
    if (eng::Node* pic = GetNewDetailRoom()) buildElements(entry.elements, pic, false, picture);
}

// Runs the steps in row order without pausing. Wait and SoundAfter just schedule something, so the
// steps after them run at once. The batch ends when this method returns, so what a delayed
// callback writes is not part of it.
void KelGame::runOutcome(const catalogue::Outcome& steps) {
    KelD::Batch oneCommit;  // an item used up and the flags it sets: a kill keeps all or none
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Kind::UseUp:
                // The item is taken out first, because the reset that follows clears the selection
                // and selectedIndex would no longer point at it.
                KelData::shared()->removePartsAtIndex(selectedIndex);
                resetPartsIcons();
                break;
            case Step::Kind::SetFlag: KelD::setIt(s.a, s.value); break;
            case Step::Kind::Sound: KelD::PlaySE(s.a); break;
            case Step::Kind::Open: makeDetailView(s.a); break;
            case Step::Kind::Event: playEvent(s.a); break;
            case Step::Kind::Routine:
                if (s.b.empty()) playEventRoutine(s.a);
                else playEventRoutine(s.a, s.b);
                break;
            case Step::Kind::DontOpen: PlayDontOpen(s.a, s.b); break;
            case Step::Kind::SetDials:
                if (const locks::Lock* lock = catalogue::findLock(s.a)) setLockValues(*lock, s.value);
                break;
            case Step::Kind::Wait: {
                // Taps stay blocked until the entry has opened. The value is in milliseconds: 500
                // opens it after 0.5 s. The name is copied for the callback.
                eventLock = 1;
                const std::string entry = s.a;
                after(s.value / 1000.f, [this, entry] {
                    makeDetailView(entry);
                    eventLock = 0;
                });
                break;
            }
            case Step::Kind::SoundAfter: {
                const std::string effect = s.a;
                after(s.value / 1000.f, [effect] { KelD::PlaySE(effect); });
                break;
            }
            case Step::Kind::GiveBack:
                // With the bar full the remaining steps are dropped, so steps placed after a
                // GiveBack can count on the item having been handed over.
                if (!roomForItem()) return;
                getPartsRoutine(s.a, InventoryBar::kReturn);
                break;
            case Step::Kind::ShowPicture: AddOrUpdateBaseView(s.a); break;
            case Step::Kind::Message: showTextShortTime(s.a); break;
            case Step::Kind::CheckFlags: CheckFlags(); break;
            case Step::Kind::Run:
                if (s.fn) s.fn(*this);
                break;
        }
    }
}

// All tests must pass, and an empty list passes. A wanted test needs a Yes from at least one of
// its keys; an unwanted one needs a No from each of them. With keys A and B and just A set, the
// wanted form holds and the unwanted form fails.
bool KelGame::holds(const std::vector<catalogue::Test>& tests) const {
    for (const catalogue::Test& t : tests) {
        bool ok = !t.want;
        for (const std::string& k : t.keys) {
            if (t.want && KelD::Yes(k)) ok = true;
            if (!t.want && !KelD::No(k)) ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

// Places elements on a picture in list order and calls itself for nested lists. Tests are read
// while building, so a flag changed later shows up when the picture is built again.
void KelGame::buildElements(const std::vector<Element>& elements, eng::Node* parent, bool onMain,
                            const std::string& view) {
    // A rectangle missing from the spot table draws no spot; the content check names it.
    auto addSpot = [&](const std::string& name) {
        // Rectangles are looked up by picture and spot name together, so one spot name can have a
        // different place in each picture.
        const catalogue::SpotRect* r = catalogue::findSpot(view, name);
        if (!r) {
            eng::AssetAudit::noteMissing("spot", view + "/" + name);
            return;
        }
        if (onMain) setBtnAtMain(r->box.x1, r->box.y1, r->box.x2, r->box.y2, name);
        else setBtnAtDetail(r->box.x1, r->box.y1, r->box.x2, r->box.y2, name);
    };
    for (const Element& e : elements) {
        if (!holds(e.tests)) continue;
        switch (e.kind) {
            case Element::Kind::Part:
                if (onMain) makePartsAtMain(e.name);
                else makePartsAtDetail(e.name, e.child);
                break;
            case Element::Kind::Spot: addSpot(e.name); break;
            case Element::Kind::Item:
                // The drawn part is called "p" plus the item name and the spot has the bare name.
                // InventoryBar::getPartsRoutine() removes children under both names, which is how
                // a picked item leaves the picture.
                makePartsAtDetail(e.name, "p" + e.name);
                addSpot(e.name);
                break;
            case Element::Kind::Camera:
                makePartsAtDetail("p_camera", "p_camera");
                addSpot(e.name);
                break;
            case Element::Kind::Lock:
                if (const locks::Lock* lock = catalogue::findLock(e.name)) buildLock(*lock);
                break;
            case Element::Kind::Particle: {
                eng::ParticleSystem* p = eng::ParticleSystem::create(e.name);
                if (!p) break;
                p->setPosition(e.at.x1, e.at.y1);
                p->setScale(e.scale);
                parent->addChild(p, e.z, e.name);
                break;
            }
            case Element::Kind::Fire: {
                eng::Sprite* flame = eng::Sprite::create("02_fire0.png");
                const eng::Size c = parent->getContentSize();
                flame->setPosition(c.width / 2, c.height / 2);
                parent->addChild(flame, 1021, "02_fire");
                flame->runAction(eng::RepeatForever::create(eng::makeAuto<FrameCycle>("02_fire%d.png", 4, 0.1)));
                break;
            }
            case Element::Kind::BackOnly:
                if (btnLeft) btnLeft->setVisible(false);
                if (btnRight) btnRight->setVisible(false);
                if (btnBack) btnBack->setVisible(true);
                break;
            case Element::Kind::LoopSound: KelD::PlaySELoop(e.name); break;
            case Element::Kind::FirstOf:
                // At most one branch is built: the break leaves this loop after the first branch
                // whose tests hold. A branch without tests works as the default and belongs last.
                for (const Element& b : e.branches) {
                    if (holds(b.tests)) {
                        buildElements(b.branches, parent, onMain, view);
                        break;
                    }
                }
                break;
            case Element::Kind::Group: buildElements(e.branches, parent, onMain, view); break;
            case Element::Kind::Hands: {
                static const char* const kHands[] = {"h", "m", "s"};
                for (int i = 0; i < 3; ++i) {
                    const std::string child = e.name + kHands[i];
                    makePartsAtDetailCenter(std::string("clock_") + kHands[i], child, e.at.x1, e.at.y1, e.scale);
                    // Each step of the saved value turns the hand by 45 degrees, so 3 gives 135
                    // and 8 is a full turn. The format yields the key for hand 0, 1 or 2 in the
                    // order h, m, s.
                    if (eng::Node* hand = parent->getChildByName(child))
                        hand->setRotation(45.f * KelD::itKey(formatIndex(e.format, i)));
                }
                makePartsAtDetailCenter("clock_center", e.child, e.at.x1, e.at.y1, e.scale);
                break;
            }
            case Element::Kind::KeyedParts:
                // The saved value chooses the picture: if the key for index 1 holds 3, the name is
                // formatted with 1 and 3. The child name depends on the index alone, so it stays
                // the same whatever the value.
                for (int i = 0; i < e.count; ++i)
                    makePartsAtDetail(formatPair(e.name, i, KelD::itKey(formatIndex(e.format, i))),
                                      formatIndex(e.child, i));
                break;
            case Element::Kind::HideBack:
                if (btnBack) btnBack->setVisible(false);
                break;
            case Element::Kind::Says: showText("", e.name); break;
            case Element::Kind::Label: {
                // The label starts empty. Here the element's scale serves as the font size and its
                // z as the tag, by which a LabelText step of an event finds the label and fills
                // it.
                eng::Label* label = eng::Label::createWithTTF("", e.name, e.scale, {750, 0}, eng::TextHAlignment::CENTER);
                label->setTextColor({0, 0, 0, 255});
                label->setAnchorPoint({0.5f, 0.5f});
                label->setPosition(e.at.x1, e.at.y1);
                label->setTag(e.z);
                parent->addChild(label, 1011);
                break;
            }
            case Element::Kind::StartEvent: {
                const std::string name = e.name;
                if (e.delay <= 0) {
                    playEvent(name);
                    break;
                }
                // The lock is taken now, not when the event starts, so the player cannot tap
                // something else during the delay.
                eventLock = 1;
                after(e.delay, [this, name] { playEvent(name); });
                break;
            }
            case Element::Kind::Run:
                if (e.run) e.run(*this);
                break;
        }
    }
}

void KelGame::touchEventDetail(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (KelD::Yes("NoTouch") || KelD::Yes("NoTouchMovingRoom")) return;
    if (eventLock == 1 || enterLock == 1 || textLock == 1) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    // The spot may go away with the picture it sits on: keep the name, not the node.
    const std::string name = node->getName();
    // A tap rule has first claim on the spot. A name without a rule is treated as the name of a
    // close-up.
    if (!applyTapRule(name)) makeDetailView(name);
}

// More than a test: when the bar is full it also plays the error sound and shows the message, so
// callers just stop on false.
bool KelGame::roomForItem() {
    if (KelData::shared()->getPartsArrayCount() < InventoryBar::kSlots) return true;
    KelD::PlaySE("error01");
    showTextShortTime("もうこれ以上アイテムを持てないようだ。");
    return false;
}

// True means the tap is dealt with, also when a full bar refused it; otherwise the caller would go
// on to open a close-up named like the spot.
bool KelGame::applyTapRule(const std::string& spot) {
    using K = catalogue::TapRule::Kind;
    const catalogue::TapRule* rule = catalogue::findTapRule(spot);
    if (!rule) return false;
    // Every rule puts an item into the bar: with the bar full nothing may change.
    if (!roomForItem()) return true;
    KelD::Batch oneCommit;  // the item and its spot's flag
    switch (rule->kind) {
        case K::PickUp:
            getPartsRoutine(rule->item, InventoryBar::kPickUp);
            CheckFlags();
            break;
        case K::PickUpOpen:
            getPartsRoutine(rule->item, InventoryBar::kPickUp);
            makeDetailView(rule->then);
            break;
        case K::Camera:
            KelD::setIt(rule->flag, 1);
            getPartsRoutine(rule->item, InventoryBar::kPhotograph);
            if (eng::Node* pic = GetNewDetailRoom()) pic->removeChildByName(spot);
            break;
        case K::GiveBack:
            KelD::PlaySE("Put_Glass03");
            getPartsRoutine(rule->item, InventoryBar::kReturn);
            // The flag is cleared before the view is opened, because building the close-up tests
            // the flags and has to see the new state.
            KelD::setIt(rule->flag, 0);
            makeDetailView(rule->then);
            break;
    }
    return true;
}
