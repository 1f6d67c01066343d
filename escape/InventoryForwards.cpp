// The design's inventory names on the scene, forwarded to the bar the scene owns.
#include "engine/core/Actions.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"

// The scene as the bar's host. The scene's members stay the truth; the bar works on them.
class KelGame::Inventory : public InventoryHost {
public:
    explicit Inventory(KelGame& game) : game_(game), bar(*this) {}

    int& eventLock() override { return game_.eventLock; }
    int& selectedIndex() override { return game_.selectedIndex; }
    int& showingIndex() override { return game_.showingIndex; }
    eng::Node* sceneNode() override { return &game_; }
    eng::Node* detailPicture() override { return game_.GetNewDetailRoom(); }
    void showTextShortTime(const std::string& text) override { game_.showTextShortTime(text); }
    void runAfter(float seconds, std::function<void()> fn) override { game_.after(seconds, std::move(fn)); }

private:
    KelGame& game_;

public:
    InventoryBar bar;
};

KelGame::~KelGame() { delete inventory_; }

InventoryBar& KelGame::inventory() {
    if (!inventory_) inventory_ = new Inventory(*this);
    return inventory_->bar;
}

void KelGame::initPartsIcons() { inventory().initPartsIcons(); }
void KelGame::updatePartsIcons() { inventory().updatePartsIcons(); }
void KelGame::resetPartsIcons() { inventory().resetPartsIcons(); }
void KelGame::getPartsRoutine(const std::string& key, int mode) { inventory().getPartsRoutine(key, mode); }
void KelGame::deleteUselessParts(const std::string& key) { inventory().deleteUselessParts(key); }
void KelGame::MakeItemText(const std::string& key) { inventory().MakeItemText(key); }
