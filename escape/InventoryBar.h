#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace eng {
class Node;
class Label;
class LayerColor;
class Menu;
class MenuItemImage;
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng
namespace items {
struct Rule;
}

// What the inventory needs of the scene that owns it. KelGame implements it; tests use
// a small fake. The scene's members stay the one truth: the bar reads and writes them
// through the references handed back here.
struct InventoryHost {
    virtual ~InventoryHost() = default;

    // Input gate held by timed steps; the bar both reads and sets it.
    virtual int& eventLock() = 0;
    // Slot of the selected item and of the item shown enlarged; 100 means none.
    virtual int& selectedIndex() = 0;
    virtual int& showingIndex() = 0;

    // The layer the bar, the item view and its close button are added to.
    virtual eng::Node* sceneNode() = 0;
    // The open close-up picture, or nullptr (a pick-up removes its spot and part).
    virtual eng::Node* detailPicture() = 0;

    // The short message of the scene (0.8 s under the event lock).
    virtual void showTextShortTime(const std::string& text) = 0;
    // Runs fn after `seconds` as a step of the scene: it dies with the scene.
    virtual void runAfter(float seconds, std::function<void()> fn) = 0;

    // Sound effects; the default plays them through KelD::PlaySE.
    virtual void playSE(const std::string& name);
};

// The inventory bar of ten slots, the selection, the item view (the item enlarged on a
// dimmed screen) with every item change made in it, and the routines by which content
// puts items in and takes them out. Adds nothing to the scene until initPartsIcons().
// Keeps no static state: one bar per scene, destroyed with it.
class InventoryBar {
public:
    static constexpr int kSlots = 10;
    static constexpr int kNone = 100;
    static constexpr float kPitch = 104.f;
    // getPartsRoutine modes.
    static constexpr int kPickUp = 2002;
    static constexpr int kPhotograph = 2005;
    static constexpr int kReturn = 2006;
    // Z-orders on the scene and tags of the item view.
    static constexpr int kZView = 1015;
    static constexpr int kZClose = 1016;
    static constexpr int kZBar = 1017;
    static constexpr int kZIcon = 1019;
    static constexpr int kTagItem = 5;
    static constexpr int kTagClose = 7;
    static constexpr int kTagIconBase = 200;

    explicit InventoryBar(InventoryHost& host);
    ~InventoryBar() = default;
    InventoryBar(const InventoryBar&) = delete;
    InventoryBar& operator=(const InventoryBar&) = delete;

    // ---- the bar ----
    void initPartsIcons();
    void updatePartsIcons();
    void resetPartsIcons();
    void changeSelectItemBack(int index);
    void partsIconTouched(eng::Ref* sender);

    // ---- the item view ----
    void showModalPartsView();
    void deleteModalPartsView();
    void modalPartsTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    void modalCloseTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    void updateModalView(const std::string& name);
    void breakeRoutine(const std::string& shown, const std::string& extra);
    void combineRoutine(const std::string& name);

    // ---- item texts ----
    void MakeItemText(const std::string& key);
    void localizeItemText(const std::string& text);

    // ---- content's entry points ----
    void getPartsRoutine(const std::string& key, int mode);
    void deleteUselessParts(const std::string& key);

    // "p_glass.png" -> "_glass": the picture name without its "p" and extension.
    static std::string itemKeyOf(const std::string& picture);
    // "p" + key + ".png", or key + ".jpg" when no such picture can be found.
    static std::string pictureOf(const std::string& key);

    // Elements, for the scene and for tests (nullptr when not built or closed).
    eng::Menu* bar() const { return bar_; }
    eng::MenuItemImage* slot(int index) const;
    eng::LayerColor* modalView() const { return view_; }
    eng::ui::Button* modalItem() const { return item_; }
    eng::ui::Button* modalClose() const { return close_; }
    eng::Sprite* modalPicture() const { return picture_; }
    eng::Label* modalText() const { return text_; }

private:
    void applyRule(const items::Rule& rule);
    void refreshItemText();
    void removeModalNodes();  // the view, its close button and the pointers to them

    InventoryHost& host_;
    eng::Menu* bar_ = nullptr;
    eng::MenuItemImage* slots_[kSlots] = {};
    eng::LayerColor* view_ = nullptr;
    eng::ui::Button* item_ = nullptr;
    eng::ui::Button* close_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::Label* text_ = nullptr;
};
