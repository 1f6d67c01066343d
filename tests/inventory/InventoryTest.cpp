/*
 * Exercises the item bar and its enlarged item view against a fake host, without the game scene.
 * Items go into KelData, the bar redraws its slots from there, and taps are passed straight to the
 * bar's handlers. Results are read back from four places: the host's indices and recorded sounds,
 * the KelD values, the stored item list and the picture names on the nodes. Item steps that take
 * time run as scene actions, so a test must advance the app before it checks their outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "escape/InventoryBar.h"
#include "services/KelD.h"
#include "services/KelData.h"
#include "support/Harness.h"

namespace {

using testing_support::HeadlessApp;
using Phase = eng::ui::TouchEventType;
using List = std::vector<std::string>;

// The scene side of the bar, without the game scene: records sounds and messages,
// runs delayed steps as actions of a plain scene.
class FakeHost : public InventoryHost {
public:
    // The scene is borrowed and must be set before the bar asks for it; the host never releases
    // it.
    explicit FakeHost(eng::Scene* s) : scene(s) {}
    int& eventLock() override { return lock; }
    int& selectedIndex() override { return selected; }
    int& showingIndex() override { return showing; }
    eng::Node* sceneNode() override { return scene; }
    eng::Node* detailPicture() override { return detail; }
    void showTextShortTime(const std::string& text) override { messages.push_back(text); }
    void runAfter(float seconds, std::function<void()> fn) override {
        // The delay counts only while the app runs frames, so a delayed step stays pending until a
        // test calls app.seconds() or app.frames().
        scene->runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(fn)}));
    }
    void playSE(const std::string& name) override { sounds.push_back(name); }

    bool played(const std::string& name) const {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }

    eng::Scene* scene;
    eng::Node* detail = nullptr;
    // 100 stands for no slot in both indices; real slots run from 0 to 9. The bar changes these
    // fields through the references handed out above.
    int lock = 0, selected = 100, showing = 100;
    List sounds, messages;
};

// Member order matters: the bar is built on *host, so it is declared after the host and destroyed
// before it, and app outlives both.
class InventoryTest : public ::testing::Test {
protected:
    HeadlessApp app;
    eng::Scene* scene = nullptr;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<InventoryBar> bar;

    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::shared().replaceScene(scene);
        app.frames(1);
        host = std::make_unique<FakeHost>(scene);
        bar = std::make_unique<InventoryBar>(*host);
        bar->initPartsIcons();
    }

    // Replaces the whole stored list and redraws the slots. It closes no open view and resets no
    // index, which is why the tests that loop over items call deleteModalPartsView() first.
    void hold(const List& parts) {
        KelData::shared()->removeAllArray();
        KelData::shared()->savePartsArray(parts);
        bar->updatePartsIcons();
    }
    static List held() { return KelData::shared()->getPartsArray(); }
    // Calls the slot handler directly, so no touch position or dispatch order plays a part.
    void tapSlot(int i) { bar->partsIconTouched(bar->slot(i)); }
    void tapItem() { bar->modalPartsTouched(bar->modalItem(), Phase::BEGAN); }
    // Select slot `shown` twice (it opens enlarged), then select slot `selected`.
    void enlarge(int shown, int selected = -1) {
        tapSlot(shown);
        tapSlot(shown);
        if (selected >= 0) tapSlot(selected);
    }
    std::string frame(int i) const { return bar->slot(i)->getNormalImage()->getFileName(); }
    std::string icon(int i) const {
        // Each icon is a child of its slot, tagged kTagIconBase plus the slot number. An empty
        // slot has no such child and gives "".
        auto* s = dynamic_cast<eng::Sprite*>(bar->slot(i)->getChildByTag(InventoryBar::kTagIconBase + i));
        return s ? s->getFileName() : "";
    }
    std::string picture() const { return bar->modalPicture() ? bar->modalPicture()->getFileName() : ""; }
};

TEST_F(InventoryTest, BarShowsFramesAndIconsOfTheStoredItems) {
    hold({"p_glass.png", "p_saw.png"});
    EXPECT_EQ(scene->getChildByName("partsBar"), bar->bar());
    EXPECT_EQ(bar->bar()->getLocalZOrder(), InventoryBar::kZBar);
    EXPECT_EQ(frame(0), "_flameItemGet.png");
    EXPECT_EQ(frame(1), "_flameItemGet.png");
    EXPECT_EQ(frame(2), "_flameItemEmpty.png");
    EXPECT_EQ(icon(1), "p_saw.png");
    EXPECT_EQ(icon(2), "");
    // Two rows of five at the pitch of 104.
    EXPECT_FLOAT_EQ(bar->slot(4)->getPositionX(), 520);
    // The x position is (i % 5 + 1) * 104: slot 4 ends the first row at 520, and slot 5 wraps to
    // 104, one pitch lower.
    EXPECT_FLOAT_EQ(bar->slot(5)->getPositionX(), 104);
    EXPECT_FLOAT_EQ(bar->slot(5)->getPositionY(), -104);
}

// Follows three taps. The first on slot 3 selects it, the second opens the view and moves 3 from
// selected to showing, and the third, on slot 1, selects that slot while the view keeps showing
// slot 3.
TEST_F(InventoryTest, SelectReselectToEnlargeAndSelectAnotherWhileEnlarged) {
    hold({"p_glass.png", "p_saw.png", "p_pencil.png", "p_pet.png", "p_bar.png"});

    tapSlot(3);
    EXPECT_EQ(host->selected, 3);
    EXPECT_EQ(KelD::strKey("selectedParts"), "p_pet.png");
    EXPECT_EQ(frame(3), "_flameItemSelect.png");
    EXPECT_EQ(frame(2), "_flameItemGet.png");
    EXPECT_EQ(bar->modalView(), nullptr);

    tapSlot(3);
    ASSERT_NE(bar->modalView(), nullptr);
    EXPECT_EQ(scene->getChildByName("ModalPartsView"), bar->modalView());
    EXPECT_EQ(bar->modalView()->getLocalZOrder(), InventoryBar::kZView);
    // The close button is a child of the scene and not of the view, so it has to be found, and
    // later removed, separately.
    EXPECT_EQ(scene->getChildByTag(InventoryBar::kTagClose), bar->modalClose());
    EXPECT_EQ(host->showing, 3);
    EXPECT_EQ(host->selected, 100);
    EXPECT_EQ(KelD::strKey("showingParts"), "p_pet.png");
    EXPECT_EQ(KelD::strKey("selectedParts"), "");
    EXPECT_EQ(KelD::itKey("isModalPartsShow"), 1);
    EXPECT_EQ(picture(), "p_pet.png");

    tapSlot(1);
    EXPECT_EQ(scene->getChildByName("ModalPartsView"), bar->modalView());
    EXPECT_EQ(host->selected, 1);
    EXPECT_EQ(host->showing, 3);
    EXPECT_EQ(KelD::strKey("selectedParts"), "p_saw.png");
    EXPECT_EQ(frame(1), "_flameItemSelect.png");
    EXPECT_EQ(frame(3), "_flameItemGet.png");
    // Three copies of the same name: each of the three taps plays the slot sound once, the
    // enlarging one included.
    EXPECT_EQ(host->sounds, List(3, "s_partsIconTouch01"));
}

TEST_F(InventoryTest, SlotTapsRefusedUnderLocksAndOnEmptySlots) {
    hold({"p_glass.png", "p_saw.png"});
    struct Case {
        const char* name;
        std::function<void()> lock;
        int slot;
    };
    // Two items are held, so slot 2 is the first empty one. The other rows tap the filled slot 0,
    // where only the lock can be the reason for the refusal.
    const Case cases[] = {
        {"NoTouch", [] { KelD::setIt("NoTouch", 1); }, 0},
        {"NoTouchMovingRoom", [] { KelD::setIt("NoTouchMovingRoom", 1); }, 0},
        {"eventLock", [this] { host->lock = 1; }, 0},
        {"empty slot", [] {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lock();
        tapSlot(c.slot);
        EXPECT_EQ(host->selected, 100);
        EXPECT_EQ(KelD::strKey("selectedParts"), "");
        EXPECT_TRUE(host->sounds.empty());
        // All locks are lifted after every row; a leftover one would make the next row pass for
        // the wrong reason.
        KelD::deleteValue("NoTouch");
        KelD::deleteValue("NoTouchMovingRoom");
        host->lock = 0;
    }
}

// Each round pours once into the glass shown from slot 0 while the item in slot 1 stays selected.
// The picture, the showing name and the stored item move on together, from p_glass.png to
// p_glass_1.png and so on up to p_glass_4.png.
TEST_F(InventoryTest, PouringFourTimesFillsTheGlassAndATapEmptiesIt) {
    hold({"p_glass.png", "p_pet.png"});
    enlarge(0, 1);
    const char* fills[] = {"p_glass_1.png", "p_glass_2.png", "p_glass_3.png", "p_glass_4.png"};
    for (const char* fill : fills) {
        SCOPED_TRACE(fill);
        tapItem();
        EXPECT_EQ(host->lock, 1);
        // Read after the tap, this is still the previous fill level. It must hold at 0.1 s and
        // have changed by 0.25 s, when the lock is open again.
        const std::string before = KelD::strKey("showingParts");
        tapItem();  // refused while the pour runs
        app.seconds(0.1);
        EXPECT_EQ(KelD::strKey("showingParts"), before);
        app.seconds(0.15);
        EXPECT_EQ(host->lock, 0);
        EXPECT_EQ(KelD::strKey("showingParts"), fill);
        EXPECT_EQ(picture(), fill);
        EXPECT_EQ(held(), List({fill, "p_pet.png"}));
    }
    // Eight taps were made and four pours heard, so the second tap of each round did nothing.
    EXPECT_EQ(std::count(host->sounds.begin(), host->sounds.end(), "pourWater"), 4);
    const std::string full = KelD::localizeText("（タッチすると空になります）");
    // Without this check an empty text would let the two comparisons below pass with no message
    // shown.
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(KelD::strKey("itemName"), full);
    EXPECT_EQ(bar->modalText()->getString(), full);

    // Any tap on the full glass empties it, whatever is selected.
    tapItem();
    // Emptying takes no delayed step: the lock is open and the new picture is there straight after
    // the tap.
    EXPECT_EQ(host->lock, 0);
    EXPECT_EQ(picture(), "p_glass.png");
    EXPECT_EQ(KelD::strKey("itemName"), "");
    EXPECT_EQ(bar->modalText()->getString(), "");
    EXPECT_EQ(held(), List({"p_glass.png", "p_pet.png"}));
}

// The pole is shown from slot 1 and the lens selected in slot 4. Both leave the list, which closes
// up to saw, pencil, bar, pet, and the joined p_poleA.png is appended at index 4. The showing
// index has to follow it there from 1.
TEST_F(InventoryTest, MergingPoleAndLensMovesTheLaterSlotsForward) {
    hold({"p_saw.png", "p_pole.png", "p_pencil.png", "p_bar.png", "p_lenzA.png", "p_pet.png"});
    enlarge(1, 4);
    tapItem();
    EXPECT_EQ(held(), List({"p_saw.png", "p_pencil.png", "p_bar.png", "p_pet.png", "p_poleA.png"}));
    EXPECT_EQ(host->showing, 4);
    EXPECT_EQ(host->selected, 100);
    EXPECT_EQ(KelD::strKey("showingParts"), "p_poleA.png");
    EXPECT_EQ(KelD::strKey("selectedParts"), "");
    EXPECT_EQ(picture(), "p_poleA.png");
    EXPECT_EQ(icon(3), "p_pet.png");
    // The new item's slot carries the select frame although the selected index is 100, so the
    // frame alone does not tell what is selected.
    EXPECT_EQ(frame(4), "_flameItemSelect.png");
    EXPECT_EQ(frame(5), "_flameItemEmpty.png");
    EXPECT_TRUE(host->played("SetKnob"));

    // Nothing is selected after the merge: a tap on the lens's old slot selects what
    // sits there now instead of enlarging it.
    tapSlot(4);
    EXPECT_EQ(host->selected, 4);
    EXPECT_EQ(KelD::strKey("selectedParts"), "p_poleA.png");
    EXPECT_EQ(host->showing, 4);
}

TEST_F(InventoryTest, MergeNeedsTheRightSelection) {
    // The shown item selected as well (a tap on its own slot) merges nothing.
    hold({"p_pole.png", "p_lenzA.png"});
    // Enlarging has cleared the selection, so the third tap on slot 0 counts as a first one and
    // selects the pole. The lens is held but not selected.
    enlarge(0, 0);
    tapItem();
    EXPECT_EQ(held(), List({"p_pole.png", "p_lenzA.png"}));
    EXPECT_FALSE(host->played("SetKnob"));
}

// One tap on the enlarged item: what shows at once, what shows when the step is over.
TEST_F(InventoryTest, ItemViewRows) {
    // now is the picture straight after the tap, later the one 0.6 s on. They differ where a
    // turning picture or a delayed change comes between; later must also be the stored showing
    // name.
    struct Case {
        List parts;
        int selected;  // slot selected after enlarging slot 0; -1 for none
        const char* now;
        const char* later;
        const char* sound;
        List after;  // inventory at the end
        const char* flag;
    };
    // The selection can decide the outcome for one and the same item: with the pencil
    // p_envelopeEnpty1.png becomes p_envelopeOpenBlack.png, with the saw it just turns over into
    // p_envelopeEnpty0.png. Rows with an empty sound are taps that change nothing.
    const Case cases[] = {
        {{"p_envelope.png"}, -1, "p_envelopeOpenWithMemo.png", "p_envelopeOpenWithMemo.png", "OpenEnvelope",
         {"p_envelopeOpenWithMemo.png"}, ""},
        {{"p_envelopeOpenWithMemo.png"}, -1, "p_memoA_Omote.png", "p_memoA_Omote.png", "PickUpEnvelope",
         {"p_memoA_Omote.png", "p_envelopeEnpty0.png"}, "watchMemoA_omote"},
        {{"p_memoA_Omote.png"}, -1, "p_memoA_Turn.png", "p_memoA_Ura0.png", "TurnCard", {"p_memoA_Ura0.png"}, ""},
        {{"p_envelopeEnpty1.png", "p_pencil.png"}, 1, "p_envelopeEnpty1.png", "p_envelopeOpenBlack.png",
         "WritePencil", {"p_envelopeOpenBlack.png", "p_pencil.png"}, ""},
        {{"p_envelopeEnpty1.png", "p_saw.png"}, 1, "p_envelopeTurn.png", "p_envelopeEnpty0.png", "TurnCard",
         {"p_envelopeEnpty0.png", "p_saw.png"}, ""},
        {{"p_keyBox.png"}, -1, "p_keyBox_open.png", "p_keyBox_open.png", "OpenBox2", {"p_keyBox_open.png"}, ""},
        {{"p_memoB_closed.png"}, -1, "p_memoB_open.png", "p_memoB_open.png", "TurnCard", {"p_memoB_open.png"},
         "watchMemoB"},
        {{"p_poleB.png"}, -1, "p_telescopeTurn.png", "p_pole_set.png", "TurnObject02", {"p_pole_set.png"}, ""},
        {{"p_telescopeA.png"}, -1, "p_telescopeTurn.png", "p_telescopeB.png", "TurnObject02",
         {"p_telescopeB.png"}, ""},
        {{"p_glass.png", "p_saw.png"}, 1, "p_glass.png", "p_glass.png", "", {"p_glass.png", "p_saw.png"}, ""},
        {{"p_saw.png"}, -1, "p_saw.png", "p_saw.png", "", {"p_saw.png"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now + std::string(" from ") + c.parts[0]);
        // The view left open by the previous row has to go first, or the taps in enlarge() would
        // meet an item view that shows an old item.
        bar->deleteModalPartsView();
        hold(c.parts);
        host->sounds.clear();
        // The flag is removed beforehand, so a 1 at the end can only come from this row's tap.
        if (*c.flag) KelD::deleteValue(c.flag);
        enlarge(0, c.selected);
        // Drops the slot sounds made by enlarging, which leaves only what the tap on the item
        // plays.
        host->sounds.clear();
        tapItem();
        EXPECT_EQ(picture(), c.now);
        app.seconds(0.6);
        EXPECT_EQ(picture(), c.later);
        EXPECT_EQ(KelD::strKey("showingParts"), c.later);
        EXPECT_EQ(held(), c.after);
        EXPECT_EQ(host->lock, 0);
        EXPECT_EQ(host->sounds, *c.sound ? List{c.sound} : List{});
        if (*c.flag) {
            EXPECT_EQ(KelD::itKey(c.flag), 1);
        }
    }
}

TEST_F(InventoryTest, TelescopeTurnShowsItsText) {
    hold({"p_telescopeA.png"});
    enlarge(0);
    tapItem();
    // The turn is over within 0.2 s; the name text belongs to the final picture.
    app.seconds(0.2);
    EXPECT_EQ(picture(), "p_telescopeB.png");
    EXPECT_EQ(KelD::strKey("itemName"), KelD::localizeText("望遠鏡"));
    EXPECT_EQ(bar->modalText()->getString(), KelD::localizeText("望遠鏡"));
}

// Taking the memo out puts it in the envelope's slot and appends the empty envelope. With ten
// items that would make eleven, so the tap must leave the list, the picture and the memo's flag
// untouched.
TEST_F(InventoryTest, SplitRefusedWhenFull) {
    List ten(10, "p_saw.png");
    ten[0] = "p_envelopeOpenWithMemo.png";
    hold(ten);
    enlarge(0);
    host->sounds.clear();
    tapItem();
    EXPECT_EQ(host->sounds, List{"error01"});
    EXPECT_EQ(held(), ten);
    EXPECT_EQ(picture(), "p_envelopeOpenWithMemo.png");
    EXPECT_EQ(KelD::itKey("watchMemoA_omote"), 0);
}

// Closing takes two phases: BEGAN plays the sound and ENDED removes the view. The event lock has
// to stop both, so the locked attempt comes first and must leave the view up and silent.
TEST_F(InventoryTest, ClosingTheViewClearsTheSelection) {
    hold({"p_glass.png", "p_saw.png"});
    enlarge(0, 1);
    host->sounds.clear();

    host->lock = 1;
    bar->modalCloseTouched(bar->modalClose(), Phase::BEGAN);
    bar->modalCloseTouched(bar->modalClose(), Phase::ENDED);
    EXPECT_NE(scene->getChildByName("ModalPartsView"), nullptr);
    EXPECT_TRUE(host->sounds.empty());

    host->lock = 0;
    bar->modalCloseTouched(bar->modalClose(), Phase::BEGAN);
    EXPECT_EQ(host->sounds, List{"buttonBack"});
    bar->modalCloseTouched(bar->modalClose(), Phase::ENDED);
    EXPECT_EQ(scene->getChildByName("ModalPartsView"), nullptr);
    // The close button goes along with the view, though it hangs on the scene by itself.
    EXPECT_EQ(scene->getChildByTag(InventoryBar::kTagClose), nullptr);
    EXPECT_EQ(host->selected, 100);
    EXPECT_EQ(host->showing, 100);
    EXPECT_EQ(KelD::strKey("selectedParts"), "");
    EXPECT_EQ(KelD::strKey("showingParts"), "");
    EXPECT_EQ(frame(1), "_flameItemGet.png");
    // The mark outlives the view for about half a second: still 1 right after closing, 0 after
    // 0.55 s.
    EXPECT_EQ(KelD::itKey("isModalPartsShow"), 1);
    app.seconds(0.55);
    EXPECT_EQ(KelD::itKey("isModalPartsShow"), 0);
}

// Closing the glass's view leaves a delayed step that would clear the mark. As the saw's view
// opens before that step is due, the mark must still be 1 after 0.6 s, when the delay has passed.
TEST_F(InventoryTest, ReopeningWithinHalfASecondKeepsTheViewMarkedOpen) {
    hold({"p_glass.png", "p_saw.png"});
    enlarge(0, 1);
    tapSlot(1);  // the selected slot again: the view closes and opens for the saw
    EXPECT_EQ(picture(), "p_saw.png");
    app.seconds(0.6);
    EXPECT_EQ(KelD::itKey("isModalPartsShow"), 1);
}

// An item key gives the picture name by adding "p" in front and ".png" behind: "_saw" becomes
// p_saw.png, "01woodMark" becomes p01woodMark.png. The modes differ in sound and in whether the
// item opens enlarged; kReturn does neither.
TEST_F(InventoryTest, PickUpModes) {
    struct Case {
        const char* key;
        int mode;
        const char* picture;
        const char* sound;  // "" for none
        bool enlarged;
    };
    const Case cases[] = {
        {"_saw", InventoryBar::kPickUp, "p_saw.png", "button16", true},
        {"01woodMark", InventoryBar::kPhotograph, "p01woodMark.png", "camera", true},
        {"_gear", InventoryBar::kReturn, "p_gear.png", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bar->deleteModalPartsView();
        hold({"p_pole.png"});
        KelD::deleteValue(c.key);
        host->sounds.clear();
        eng::Node* detail = eng::Node::create();
        scene->addChild(detail);
        // The close-up has one node named by the key and one named "p" plus the key. Both must
        // vanish on pick-up, while a node with another name stays.
        detail->addChild(eng::Node::create(), 0, c.key);
        detail->addChild(eng::Node::create(), 0, std::string("p") + c.key);
        detail->addChild(eng::Node::create(), 0, "other");
        host->detail = detail;

        bar->getPartsRoutine(c.key, c.mode);
        EXPECT_EQ(KelD::itKey(c.key), 1);
        EXPECT_EQ(held(), List({"p_pole.png", c.picture}));
        EXPECT_EQ(icon(1), c.picture);
        EXPECT_EQ(detail->getChildByName(c.key), nullptr);
        EXPECT_EQ(detail->getChildByName(std::string("p") + c.key), nullptr);
        EXPECT_NE(detail->getChildByName("other"), nullptr);
        EXPECT_EQ(host->sounds, *c.sound ? List{c.sound} : List{});
        EXPECT_EQ(bar->modalView() != nullptr, c.enlarged);
        if (c.enlarged) {
            // The pole holds slot 0, so the new item lands in slot 1 and is shown from there
            // without a slot tap.
            EXPECT_EQ(host->showing, 1);
            EXPECT_EQ(picture(), c.picture);
        }
        detail->removeFromParent();
    }
}

TEST_F(InventoryTest, PickUpWithTextShowsItUnderTheItem) {
    // Picking up opens the view by itself, so the text label exists without any tap on the bar.
    bar->getPartsRoutine("_lenzB", InventoryBar::kPickUp);
    ASSERT_NE(bar->modalText(), nullptr);
    EXPECT_EQ(bar->modalText()->getString(), KelD::localizeText("どこかのレンズ"));
}

TEST_F(InventoryTest, FullInventoryRefusesAnEleventhItemAndTheSpotStays) {
    const List ten(10, "p_pole.png");
    hold(ten);
    eng::Node* detail = eng::Node::create();
    scene->addChild(detail);
    detail->addChild(eng::Node::create(), 0, "_saw");
    detail->addChild(eng::Node::create(), 0, "p_saw");
    host->detail = detail;

    bar->getPartsRoutine("_saw", InventoryBar::kPickUp);
    EXPECT_EQ(host->sounds, List{"error01"});
    EXPECT_EQ(host->messages, List{"もうこれ以上アイテムを持てないようだ。"});
    EXPECT_EQ(held(), ten);
    // The key must stay unset when the item is refused; set, it would record a pick-up that never
    // happened. For the same reason both nodes remain in the close-up.
    EXPECT_EQ(KelD::itKey("_saw"), 0);
    EXPECT_NE(detail->getChildByName("_saw"), nullptr);
    EXPECT_NE(detail->getChildByName("p_saw"), nullptr);
    EXPECT_EQ(bar->modalView(), nullptr);
}

// The pet is selected in slot 2 and moves to slot 1 when the pencil leaves. The selection is
// dropped instead of following it, since index 2 would now point at an empty slot.
TEST_F(InventoryTest, UselessPartsLeaveAndTheKeyStays) {
    KelD::setIt("_pencil", 1);
    hold({"p_saw.png", "p_pencil.png", "p_pet.png"});
    tapSlot(2);
    bar->deleteUselessParts("_pencil");
    EXPECT_EQ(held(), List({"p_saw.png", "p_pet.png"}));
    EXPECT_EQ(host->selected, 100);
    EXPECT_EQ(KelD::strKey("selectedParts"), "");
    EXPECT_EQ(icon(1), "p_pet.png");
    EXPECT_EQ(icon(2), "");
    EXPECT_EQ(frame(2), "_flameItemEmpty.png");
    // The key records that the item was once picked up, which stays true after it has been used
    // up.
    EXPECT_EQ(KelD::itKey("_pencil"), 1);
}

// The key is the file name without its leading "p" and its extension; with nothing between them,
// as in "p.x", it is empty.
TEST(ItemNames, KeysAndPictures) {
    EXPECT_EQ(InventoryBar::itemKeyOf("p_glass.png"), "_glass");
    EXPECT_EQ(InventoryBar::itemKeyOf("p00grass1.png"), "00grass1");
    EXPECT_EQ(InventoryBar::itemKeyOf("p.x"), "");
}

}  // namespace
