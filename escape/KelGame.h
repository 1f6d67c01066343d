#pragma once
#include <functional>
#include <string>

#include "escape/Catalogue.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

// The escape game's screen: the main view of the current room and direction, the
// close-ups over it, the tool buttons, the inventory bar and the message box.
// Rebuilt on every room move and whenever another screen returns; what must outlive
// it is in the store.
class InventoryBar;

class KelGame : public eng::Layer {
public:
    // Tool button tags.
    enum Tool { kBack = 0, kRight = 1, kLeft = 2, kGear = 4, kHint = 9 };

    static eng::Scene* createScene();
    // The scene a room move ends in: it builds the new view once, under the move's black
    // cover still to fade out, and refuses taps until the move's end.
    static eng::Scene* createSceneAfterRoomMove();
    static KelGame* create();
    // Screen names the gear and hint buttons open; with nothing registered under a name
    // the button does nothing.
    static constexpr const char* kSettingsScreen = "KelSet";
    static constexpr const char* kHintScreen = "KelHintAnswerList";
    bool init();
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // ---- momentary state (a new scene starts with these values) ----
    int eventLock = 0;   // opening, story event or timed message running
    bool arrivingByRoomMove = false;
    int enterLock = 0;   // a puzzle enter button flashing
    int textLock = 0;    // a message box is up
    int detailOpen = 0;  // a close-up frame covers the main view
    int viewMode = 0;    // 0 main view, 2 close-up
    int selectedIndex = 100;
    int showingIndex = 100;
    int iconPitch = 104;
    float fadeTime = 0.5f;
    // Puzzle state: zero whenever a scene is made.
    int codeValue = 0;  // the six-button lock: digits pressed so far, and how many
    int codeCount = 0;
    int dirDial[3] = {0, 0, 0};
    int digitDial[21] = {};
    int letterIndex[4] = {0, 0, 0, 0};
    std::string passInput;  // the radio: what has been typed at each stage
    std::string sosInput;
    int d23[3] = {0, 0, 0};  // clock hands, kept in the store
    // A fresh wheel shows the first letter; the last wraps to it.
    std::string letterSet = "ATMLEPYKNHSBWX";

    eng::ui::Button* btnLeft = nullptr;
    eng::ui::Button* btnRight = nullptr;
    eng::ui::Button* btnBack = nullptr;
    eng::ui::Button* btnGear = nullptr;
    eng::ui::Button* btnHint = nullptr;
    eng::Label* textLabel = nullptr;

    // ---- main view and navigation (MainView.cpp, Navigation.cpp) ----
    void makeToolBtns();
    void makeMainView(int type);
    void makeMainView();
    void updateMainView();
    void makeOrUpdateMainViewBtnAndParts();
    void setBtnAtMain(float x1, float y1, float x2, float y2, const std::string& name);
    void makePartsAtMain(const std::string& name);
    void makePartsAtMainFade(const std::string& name, float seconds);
    void makePartsAtMainFadeOut(const std::string& name, float seconds);
    void touchEventTool(eng::Ref* sender, eng::ui::TouchEventType type);
    void touchEventMain(eng::Ref* sender, eng::ui::TouchEventType type);
    void moveRoom(const std::string& name);
    void finishRoomMove();  // in the scene a room move ends in
    void setBgmVolume();
    // The current main picture (named by "newRoom"), or nullptr.
    eng::Node* mainPicture() const;
    // Names of the spots on the main view as it stands (close-ups, items, moves).
    std::vector<std::string> spotsOnMain() const;

    // ---- messages (Messages.cpp) ----
    void showText(const std::string& name, const std::string& text);
    void removeText();
    void showTextShortTime(const std::string& text);
    void showTextShortTime(const std::string& text, float seconds);

    // ---- close-ups (DetailFrame.cpp, Dispatch.cpp) ----
    void makeDetailView(const std::string& name);
    void AddOrUpdateBaseView(const std::string& name);
    void addBaseView(const std::string& name);
    void updateBaseView(const std::string& name);
    void updateBaseViewFade(const std::string& name);
    void addBaseViewFade(const std::string& name);
    eng::Node* GetNewDetailRoom() const;
    void removeDetailBack();
    void setBtnAtDetail(float x1, float y1, float x2, float y2, const std::string& name);
    void touchEventDetail(eng::Ref* sender, eng::ui::TouchEventType type);
    void makePartsAtDetail(const std::string& picture, const std::string& childName);
    void makePartsAtDetailCenter(const std::string& picture, const std::string& childName, float x, float y,
                                 float scale);
    void updateDetailViewParts(const std::string& picture, const std::string& childName);
    void CheckFlags();
    void showBlackMove(float seconds);
    void removeBlackMove(float seconds);

    // ---- puzzles (Puzzles.cpp) ----
    void setBtnForPass(float x, float y, float w, float h, int tag);
    void touchEventPass(eng::Ref* sender, eng::ui::TouchEventType type);
    void PlayPushBtn(const std::string& prefix, int index);
    void PlayPushEnterBtn(const std::string& sound, const std::string& name);
    // The lock's buttons, parts and labels on the open close-up.
    void buildLock(const locks::Lock& lock);
    // Every value of a lock set to `value` (fitting the box's button sets 3, 3, 3).
    void setLockValues(const locks::Lock& lock, int value);
    // The value of dial i of a lock (the digits so far for the six-button lock).
    int lockValue(const locks::Lock& lock, int i) const;

    // ---- story events (EventPlayer.cpp); an unknown name does nothing ----
    void playEvent(const std::string& name);
    void playTimeline(const ev::Timeline& steps);
    void playEventRoutine(const std::string& view);
    void playEventRoutine(const std::string& first, const std::string& second);
    void PlayDontOpen(const std::string& picture, const std::string& effect);

    // ---- inventory, forwarded to the bar ----
    void initPartsIcons();
    void updatePartsIcons();
    void resetPartsIcons();
    void getPartsRoutine(const std::string& key, int mode);
    void deleteUselessParts(const std::string& key);
    void MakeItemText(const std::string& key);
    // The bar itself, for the item view's operations and for tests.
    InventoryBar& inventory();

    KelGame();
    ~KelGame() override;

private:
    void playOpening();
    void handleBack();
    void addPictureOnMain(const std::string& name, float fadeIn, float fadeOut);
    eng::ui::Button* makeSpot(const catalogue::Box& box, const std::string& name);
    // `view` names the rows of the spot table the elements' rectangles are in.
    void buildElements(const std::vector<catalogue::Element>& elements, eng::Node* parent, bool onMain,
                       const std::string& view);
    // Room in the bar for one more item; when full, says so and answers false.
    bool roomForItem();
    void runStep(const ev::Step& step);
    void runActs(eng::Node* node, const std::vector<ev::Act>& acts);
    int* lockSlots(const locks::Lock& lock);
    std::string* lockText(const locks::Lock& lock);
    // Values of locks with a store key format are written on every change and read at scene start.
    void storeLockValues(const locks::Lock& lock);
    void loadStoredLockValues();
    // A right answer (or arrangement): its flags, its result, its items gone.
    void openLock(const locks::Lock& lock);
    void settle(const locks::Lock& lock, bool right);
    void useSlot(const locks::Lock& lock, int slot);
    void typeKey(const locks::Lock& lock, int key);
    bool holds(const std::vector<catalogue::Test>& tests) const;
    void runEntry(const catalogue::Entry& entry, const std::string& openedAs);
    void runOutcome(const catalogue::Outcome& steps);
    bool applyTapRule(const std::string& spot);
    void after(float seconds, std::function<void()> fn);
    eng::Node* detailFrame() const;

    class Inventory;
    Inventory* inventory_ = nullptr;
};
