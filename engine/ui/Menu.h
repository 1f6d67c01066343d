#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace eng {

class Sprite;

// A picture item of a menu: normal and selected (and disabled) pictures; its callback
// runs when the finger is lifted on it.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback cb);
    ~MenuItemImage() override;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    // Replaces the shown picture by a sprite of the caller's (a texture swap on a slot).
    Sprite* getNormalImage() const { return normal_; }

    void selected();
    void unselected();
    bool isSelected() const { return selected_; }
    void activate();

public:
    MenuItemImage();

private:
    void setImage(Sprite*& slot, const std::string& file);
    void refresh();
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Holds menu items and routes one touch at a time to the item under the finger.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    ~Menu() override;

    void addItem(MenuItemImage* item) { addChild(item); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

public:
    Menu();

private:
    MenuItemImage* itemAt(Vec2 world) const;
    RefPtr<TouchListener> listener_;
    RefPtr<MenuItemImage> active_;  // while a touch is on it
    bool enabled_ = true;
};

}  // namespace eng
