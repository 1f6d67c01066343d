/*
 * Draws the row of carried items and the enlarged view of one item, and changes the stored items
 * when they are used on each other. KelData holds the list of picture names, and the slots are
 * redrawn from it after changes. The selected and the enlarged index live in the host, with
 * matching names under "selectedParts" and "showingParts" in KelD, so index and name have to
 * change together. A first tap on a slot selects, a second enlarges, and a tap on the enlarged
 * item looks up a rule for the two names and applies it.
 */
#include "escape/InventoryBar.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "escape/ItemTable.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelData.h"

void InventoryHost::playSE(const std::string& name) { KelD::PlaySE(name); }

namespace {

const char* const kFrameEmpty = "_flameItemEmpty.png";
const char* const kFrameGet = "_flameItemGet.png";
const char* const kFrameSelect = "_flameItemSelect.png";

bool touchesBlocked() { return KelD::Yes("NoTouch") || KelD::Yes("NoTouchMovingRoom"); }

int partsCount() { return KelData::shared()->getPartsArrayCount(); }

}  // namespace

InventoryBar::InventoryBar(InventoryHost& host) : host_(host) {}

// An index outside the bar gives null, so callers can pass the host's selected index without
// checking it first.
eng::MenuItemImage* InventoryBar::slot(int index) const {
    return index >= 0 && index < kSlots ? slots_[index] : nullptr;
}

std::string InventoryBar::itemKeyOf(const std::string& picture) {
    // One leading letter and a four-character ending are cut off: "pkey.png" has 8 characters, so
    // 3 are kept from position 1, giving "key". A name shorter than 5 would make the length wrap
    // around.
    if (picture.size() < 5) return {};
    return picture.substr(1, picture.size() - 5);
}

// The PNG with the "p" prefix is preferred if the file exists. Otherwise the JPG name is returned
// without a check that such a file is there.
std::string InventoryBar::pictureOf(const std::string& key) {
    std::string png = "p" + key + ".png";
    if (!eng::FileUtils::shared().fullPathFor(png).empty()) return png;
    return key + ".jpg";
}

// ---------------------------------------------------------------------------
// The bar
// ---------------------------------------------------------------------------

void InventoryBar::initPartsIcons() {
    eng::Node* scene = host_.sceneNode();
    if (!scene || bar_) return;
    bar_ = eng::Menu::create();
    for (int i = 0; i < kSlots; ++i) {
        auto* item = eng::MenuItemImage::create(kFrameEmpty, "", [this](eng::Ref* s) { partsIconTouched(s); });
        // The tag is the slot number, which partsIconTouched() reads back to find the item.
        item->setTag(i);
        item->setAnchorPoint({-0.25f, 1.0f});
        // Five slots to a row: slots 0 to 4 stand at 1 to 5 times kPitch, and slot 5 starts again
        // at 1 times kPitch, one row lower.
        if (i < 5) item->setPosition(kPitch * (i + 1), 0);
        else item->setPosition(kPitch * (i - 4), -kPitch);
        bar_->addItem(item);
        slots_[i] = item;
    }
    bar_->setPosition(0, winSize.height - headerBannerMargin - safeHeader);
    bar_->setName("partsBar");
    scene->addChild(bar_, kZBar);
    updatePartsIcons();
}

// Redraws the slots from the store and does nothing before the bar is built. Filled slots get the
// plain frame, so a selection mark is lost and has to be set again afterwards.
void InventoryBar::updatePartsIcons() {
    if (!bar_) return;
    const std::vector<std::string> parts = KelData::shared()->getPartsArray();
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < kSlots; ++i) {
        slots_[i]->removeChildByTag(kTagIconBase + i);
        slots_[i]->setNormalImage(i < count ? kFrameGet : kFrameEmpty);
    }
    for (int j = 0; j < count && j < kSlots; ++j) {
        eng::MenuItemImage* s = slots_[j];
        auto* icon = eng::Sprite::create(parts[j]);
        const eng::Size size = s->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        // Made for pictures 480 wide, which come out at half the slot's width: a slot of 120 gives
        // a scale of 0.125, and 480 times that is 60.
        icon->setScale(size.width / 480.f * 0.5f);
        s->addChild(icon, kZIcon, kTagIconBase + j);
    }
}

// Clears what is selected and what is enlarged, by index and by name, and leaves the carried items
// alone.
void InventoryBar::resetPartsIcons() {
    host_.selectedIndex() = kNone;
    host_.showingIndex() = kNone;
    KelD::setStr("showingParts", "");
    KelD::setStr("selectedParts", "");
    KelD::setStr("itemName", "");
    updatePartsIcons();
}

// The redraw comes first because it puts the plain frame on each filled slot, including the one to
// be marked.
void InventoryBar::changeSelectItemBack(int index) {
    updatePartsIcons();
    if (eng::MenuItemImage* s = slot(index)) s->setNormalImage(kFrameSelect);
}

void InventoryBar::partsIconTouched(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || touchesBlocked() || host_.eventLock() == 1) return;
    const int index = node->getTag();
    const std::vector<std::string> parts = KelData::shared()->getPartsArray();
    if (index < 0 || index >= static_cast<int>(parts.size())) return;
    host_.playSE("s_partsIconTouch01");
    if (index == host_.selectedIndex()) {
        // The second tap on a selected item enlarges it.
        deleteModalPartsView();
        // Set after deleteModalPartsView(), which clears both indexes and both names. Its delayed
        // reset of this flag is skipped as long as the new view is open.
        KelD::setIt("isModalPartsShow", 1);
        host_.showingIndex() = index;
        KelD::setStr("showingParts", parts[index]);
        KelD::setStr("selectedParts", "");
        host_.selectedIndex() = kNone;
        MakeItemText(itemKeyOf(parts[index]));
        showModalPartsView();
    } else {
        host_.selectedIndex() = index;
        KelD::setStr("selectedParts", parts[index]);
        changeSelectItemBack(index);
    }
}

// ---------------------------------------------------------------------------
// The item view
// ---------------------------------------------------------------------------

void InventoryBar::removeModalNodes() {
    // The touch and back key handlers are registered on the view, so they are taken off while it
    // still exists. The item button, picture and text are its children and go with it.
    if (view_) {
        eng::TouchDispatcher::shared().removeListenersForNode(view_);
        eng::TouchDispatcher::shared().removeBackKeyHandlers(view_);
        view_->removeFromParent();
    }
    // The close button is a child of the scene, not of the view, and has to be removed on its own.
    if (close_) close_->removeFromParent();
    view_ = nullptr;
    item_ = nullptr;
    close_ = nullptr;
    picture_ = nullptr;
    text_ = nullptr;
}

// Builds the view from "showingParts" and "itemName", so callers must store both before the call.
void InventoryBar::showModalPartsView() {
    eng::Node* scene = host_.sceneNode();
    if (!scene) return;
    // One view at a time: a second one would leave the first unreachable.
    removeModalNodes();

    KelD::setIt("isModalPartsShow", 1);
    view_ = eng::LayerColor::create({0, 0, 0, 100}, winSize.width, winSize.height);
    view_->setName("ModalPartsView");
    scene->addChild(view_, kZView);
    // Taps on the dimmed screen stop here: the close-up or main view beneath is not
    // what the player is looking at while an item is enlarged.
    auto* gate = eng::TouchListener::create();
    gate->swallowTouches = true;
    gate->onTouchBegan = [v = view_](eng::Touch&) { return v->isVisibleInTree(); };
    eng::TouchDispatcher::shared().addListenerWithSceneGraphPriority(gate, view_);
    // The back key acts on the front-most layer: here, as a tap on the close button.
    eng::TouchDispatcher::shared().addBackKeyHandler(view_, [this] {
        // Both events are sent because the close button splits its work: BEGAN plays the sound and
        // ENDED closes the view.
        modalCloseTouched(close_, eng::ui::TouchEventType::BEGAN);
        modalCloseTouched(close_, eng::ui::TouchEventType::ENDED);
    });

    item_ = eng::ui::Button::create("itemlBack.png");
    item_->setScale9Enabled(true);
    item_->setContentSize({750.f * detailScale, 750.f * detailScale});
    item_->setPosition(winSize.width / 2, winSize.height * detailY_rate);
    item_->setPressedActionEnabled(false);
    item_->setName("partsBtn");
    item_->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { modalPartsTouched(s, t); });
    view_->addChild(item_, 1, kTagItem);

    close_ = eng::ui::Button::create("_btnDown.png");
    close_->setAnchorPoint({0.5f, 0.f});
    close_->setPosition(winSize.width / 2, footerBannerMargin + safeFooter + 10);
    close_->setName("modalClose");
    close_->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { modalCloseTouched(s, t); });
    scene->addChild(close_, kZClose, kTagClose);

    const eng::Size size = item_->getContentSize();
    picture_ = eng::Sprite::create(KelD::strKey("showingParts"));
    picture_->setPosition(size.width / 2, size.height / 2);
    picture_->setScale(0.84f);
    picture_->setName("partsPicture");
    item_->addChild(picture_);

    text_ = KelD::createLabel(KelD::strKey("itemName"), 34);
    text_->setPosition(size.width / 2, size.height * 0.1f);
    text_->setName("itemText");
    item_->addChild(text_, 2);
}

void InventoryBar::deleteModalPartsView() {
    if (purgeCach) eng::TextureCache::shared().purgeUnused();
    removeModalNodes();
    resetPartsIcons();
    // Stays 1 for a moment, so the tap that closed the view opens nothing beneath;
    // a view opened again meanwhile keeps it.
    host_.runAfter(0.5f, [this] {
        if (!view_) KelD::setIt("isModalPartsShow", 0);
    });
}

void InventoryBar::modalCloseTouched(eng::Ref*, eng::ui::TouchEventType type) {
    if (host_.eventLock() == 1) return;
    if (type == eng::ui::TouchEventType::BEGAN) host_.playSE("buttonBack");
    else if (type == eng::ui::TouchEventType::ENDED) deleteModalPartsView();
}

void InventoryBar::modalPartsTouched(eng::Ref*, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (touchesBlocked() || host_.eventLock() != 0) return;
    const items::Rule* rule = items::findRule(KelD::strKey("showingParts"), KelD::strKey("selectedParts"));
    if (rule) applyRule(*rule);
}

// Applies one rule to the enlarged item. Show and Split fall through to the rule's flag at the
// end; a Split refused for lack of room returns before it, and Timed sets the flag later in its
// callback.
void InventoryBar::applyRule(const items::Rule& rule) {
    KelD::Batch oneCommit;  // the rule's item changes and its flag: a kill keeps all or none
    // An empty string in a rule means "none". The first character is read directly, so these
    // fields must not be null.
    auto sound = [this](const char* name) {
        if (*name) host_.playSE(name);
    };
    switch (rule.step) {
    case items::Step::Show:
        sound(rule.sound);
        // The text is stored first, because updateModalView() ends by copying "itemName" into the
        // label.
        if (*rule.textKey) MakeItemText(rule.textKey);
        updateModalView(rule.result);
        break;
    case items::Step::Split:
        // A full bar refuses the split; the envelope stays as it is and unread.
        if (partsCount() >= kSlots) {
            host_.playSE("error01");
            return;
        }
        sound(rule.sound);
        breakeRoutine(rule.result, rule.extra);
        break;
    case items::Step::Timed: {
        // Holds off taps until the result is in, so the item cannot be closed, swapped or used
        // again during the delay.
        host_.eventLock() = 1;
        // The in-between picture is only shown: the store keeps the item until the result.
        if (*rule.via && picture_) picture_->setTexture(rule.via);
        sound(rule.sound);
        const items::Rule* r = &rule;  // rows are static data
        host_.runAfter(rule.delay, [this, r] {
            // By now the batch of applyRule() has ended, so the new item, its text and the flag
            // need a transaction of their own.
            KelD::transaction([&] {
                if (*r->textKey) MakeItemText(r->textKey);
                updateModalView(r->result);
                if (*r->flag) KelD::setIt(r->flag, 1);
            });
            host_.eventLock() = 0;
        });
        return;
    }
    case items::Step::Merge: {
        const int count = partsCount();
        const int shown = host_.showingIndex(), selected = host_.selectedIndex();
        // Both indexes must point at different items in the bar. If they were equal,
        // combineRoutine() would remove two items although just one was used.
        if (shown >= count || selected >= count || shown < 0 || selected < 0 || shown == selected) return;
        sound(rule.sound);
        combineRoutine(rule.result);
        break;
    }
    }
    if (*rule.flag) KelD::setIt(rule.flag, 1);
}

void InventoryBar::refreshItemText() {
    if (text_) text_->setString(KelD::strKey("itemName"));
}

void InventoryBar::updateModalView(const std::string& name) {
    const int index = host_.showingIndex();
    // The store changes just when the index points at a carried item; the picture on screen and
    // "showingParts" change in either case.
    if (index >= 0 && index < partsCount()) KelData::shared()->replacePartsAtIndex(index, name);
    if (picture_) picture_->setTexture(name);
    KelD::setStr("showingParts", name);
    updatePartsIcons();
    // A selection made while the view is open stays marked.
    if (slot(host_.selectedIndex())) slots_[host_.selectedIndex()]->setNormalImage(kFrameSelect);
    refreshItemText();
}

// Turns the enlarged item into one picture and adds a second item, so the list grows by one and
// needs a free slot.
void InventoryBar::breakeRoutine(const std::string& shown, const std::string& extra) {
    if (partsCount() >= kSlots) {
        host_.playSE("error01");
        return;
    }
    KelD::transaction([&] {
        updateModalView(shown);
        KelData::shared()->addPartsToPartsArray(extra);
    });
    changeSelectItemBack(host_.showingIndex());
}

// Two items go and the result joins at the end. With five items, shown 1 and selected 3, slot 3 is
// emptied and then slot 1; the list then has four items and the result is at index 3.
void InventoryBar::combineRoutine(const std::string& name) {
    KelData* data = KelData::shared();
    const int shown = host_.showingIndex(), selected = host_.selectedIndex();
    KelD::transaction([&] {
        // The later slot first, so the earlier index still points at its item.
        data->removePartsAtIndex(std::max(shown, selected));
        data->removePartsAtIndex(std::min(shown, selected));
        data->addPartsToPartsArray(name);
        KelD::setStr("showingParts", name);
        KelD::setStr("selectedParts", "");
    });
    if (picture_) picture_->setTexture(name);
    // Both halves are gone: nothing is selected any more, or the next tap on the old
    // slot would enlarge whatever moved into it instead of selecting it.
    host_.selectedIndex() = kNone;
    const int last = partsCount() - 1;
    changeSelectItemBack(last);
    host_.showingIndex() = last;
    refreshItemText();
}

// ---------------------------------------------------------------------------
// Item texts
// ---------------------------------------------------------------------------

void InventoryBar::MakeItemText(const std::string& key) {
    // A key without a text leaves "itemName" as it was.
    if (const char* text = items::itemText(key)) localizeItemText(text);
}

void InventoryBar::localizeItemText(const std::string& text) {
    KelD::setStr("itemName", text.empty() ? std::string() : KelD::localizeText(text));
}

// ---------------------------------------------------------------------------
// Content's entry points
// ---------------------------------------------------------------------------

void InventoryBar::getPartsRoutine(const std::string& key, int mode) {
    // Checked before anything is touched, so a refused item stays in the picture and its flag is
    // not set.
    if (partsCount() >= kSlots) {
        host_.playSE("error01");
        host_.showTextShortTime("もうこれ以上アイテムを持てないようだ。");
        return;
    }
    if (eng::Node* detail = host_.detailPicture()) {
        // Both names are cleared: the tap spot under the bare key and the drawn part under "p"
        // plus the key. The loop repeats in case several children share a name.
        for (const std::string& name : {key, "p" + key})
            while (eng::Node* child = detail->getChildByName(name)) detail->removeChild(child);
    }
    const std::string picture = pictureOf(key);
    // The flag and the item are one commit: a kill keeps both or neither.
    KelD::transaction([&] {
        MakeItemText(key);
        // The key doubles as the flag that says the item has been taken, so it must not clash with
        // another flag.
        KelD::setIt(key, 1);
        KelD::setStr("showingParts", picture);
        KelD::setStr("selectedParts", "");
        KelData::shared()->addPartsToPartsArray(picture);
    });
    host_.selectedIndex() = kNone;
    // Picking up and photographing enlarge the new item at once, each with its own sound. With
    // another mode, such as kReturn, the item just appears in the bar.
    if (mode == kPickUp || mode == kPhotograph) {
        host_.playSE(mode == kPickUp ? "button16" : "camera");
        host_.showingIndex() = partsCount() - 1;
        KelD::setIt("isModalPartsShow", 1);
        showModalPartsView();
    }
    updatePartsIcons();
}

void InventoryBar::deleteUselessParts(const std::string& key) {
    KelD::transaction([&] {
        // The store holds picture names, so the key is turned into one in the same way as when the
        // item was added.
        KelData::shared()->removeParts(pictureOf(key));
        KelD::setStr("selectedParts", "");
    });
    host_.selectedIndex() = kNone;
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i]) slots_[i]->removeChildByTag(kTagIconBase + i);
    updatePartsIcons();
}
