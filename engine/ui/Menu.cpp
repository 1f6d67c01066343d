/*
 * Implements a touch menu whose items switch between normal, selected and disabled sprites. The
 * menu listens for touches only between onEnter() and onExit(), and active_ holds the item under
 * the current touch. Moving the touch shifts the highlight from item to item, and releasing it
 * runs the callback of the item it ends on.
 */
#include "engine/ui/Menu.h"

#include "engine/render/Sprite.h"

namespace eng {

MenuItemImage::MenuItemImage() { anchor_ = {0.5f, 0.5f}; }

MenuItemImage::~MenuItemImage() = default;

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    return create(normal, selected, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    auto* m = makeAuto<MenuItemImage>();
    m->setNormalImage(normal);
    m->setSelectedImage(selected);
    m->setDisabledImage(disabled);
    m->callback_ = std::move(cb);
    return m;
}

// The slot is a plain pointer to a child, so the old sprite is removed and the slot cleared before
// anything can return early.
void MenuItemImage::setImage(Sprite*& slot, const std::string& file) {
    if (slot) removeChild(slot);
    slot = nullptr;
    if (file.empty()) return;
    slot = Sprite::create(file);
    slot->setAnchorPoint({0, 0});
    addChild(slot);
    refresh();
}

void MenuItemImage::setNormalImage(const std::string& file) {
    setImage(normal_, file);
    // The normal picture alone sets the content size, which is also the area itemAt() tests.
    // Clearing the picture keeps the previous size.
    if (normal_) setContentSize(normal_->getContentSize());
    refresh();
}

void MenuItemImage::setSelectedImage(const std::string& file) { setImage(selectedImage_, file); }
void MenuItemImage::setDisabledImage(const std::string& file) { setImage(disabled_, file); }

// Shows at most one sprite; a state without its own picture falls back to the normal one.
void MenuItemImage::refresh() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::setEnabled(bool on) {
    enabled_ = on;
    // Dropped so that an item enabled again doesn't come back highlighted.
    if (!on) selected_ = false;
    refresh();
}

void MenuItemImage::selected() {
    selected_ = true;
    refresh();
}

void MenuItemImage::unselected() {
    selected_ = false;
    refresh();
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // Runs a copy, because the callback may replace callback_ or release this item while it is
    // running.
    auto cb = callback_;
    cb(this);
}

Menu::Menu() {
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    listener_->onTouchBegan = [this](Touch& t) {
        if (!enabled_ || !isVisibleInTree()) return false;
        MenuItemImage* item = itemAt(t.location);
        if (!item) return false;
        active_ = item;
        active_->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch& t) {
        MenuItemImage* item = itemAt(t.location);
        // Also covers sliding off all items, where item is null and the highlight just goes out.
        // Pressing A, sliding to B and releasing there activates B.
        if (item == active_.get()) return;
        if (active_) active_->unselected();
        active_ = item;
        if (active_) active_->selected();
    };
    auto finish = [this](Touch& t, bool fire) {
        // The callback may drop the last outside reference to the menu or the item, so both are
        // held until this function returns. active_ is emptied first, so an onExit() caused by the
        // callback finds nothing to unselect.
        RefPtr<Menu> keep(this);
        RefPtr<MenuItemImage> item = std::move(active_);
        active_ = nullptr;
        if (!item) return;
        item->unselected();
        // The item may have been removed, hidden or disabled during the touch, so it must still
        // belong here and be hit at the release point.
        if (fire && item->getParent() == this && item->isVisibleInTree() && itemAt(t.location) == item.get())
            item->activate();
    };
    listener_->onTouchEnded = [finish](Touch& t) { finish(t, true); };
    listener_->onTouchCancelled = [finish](Touch& t) { finish(t, false); };
}

Menu::~Menu() {
    TouchDispatcher::shared().removeListener(listener_.get());
    // The callbacks capture this, so they must not outlive the menu if the listener is still
    // referenced elsewhere.
    listener_->clearCallbacks();
}

Menu* Menu::create() { return makeAuto<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    Menu* m = create();
    for (auto* i : items) m->addChild(i);
    return m;
}

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    Menu* m = create();
    for (auto* i : items) m->addChild(i);
    return m;
}

void Menu::onEnter() {
    Node::onEnter();
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    TouchDispatcher::shared().removeListener(listener_.get());
    // A touch may still be in progress; without this the item would stay highlighted when the menu
    // is shown again.
    if (active_) {
        active_->unselected();
        active_ = nullptr;
    }
    Node::onExit();
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Front-most first: the last child in draw order.
    for (size_t i = children_.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItemImage*>(children_[i]);
        // Skipped items don't block the touch, so an enabled item beneath a disabled one can be
        // hit.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 p = item->convertToNodeSpace(world);
        Size s = item->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return item;
    }
    return nullptr;
}

}  // namespace eng
