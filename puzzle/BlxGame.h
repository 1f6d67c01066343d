#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/ui/Widget.h"
#include "puzzle/BlockRules.h"
#include "puzzle/KelBlockSprite.h"

namespace eng {
namespace ui {
class Button;
}
class Label;
class TouchListener;
}

// The block puzzle's scene: the 10 x 10 board of KelBlockSprite children (tag = cell
// key), its header (stage, target, score, best score, coins), the stage introduction,
// the end of a stage with its bonus, and the game over. The board's rules are in
// BlockRules; what is kept across runs is written through PuzzleProgress.
class BlxGame : public eng::Layer {
public:
    struct PositionIndex {
        int x = 0;
        int y = 0;
    };
    enum Tag {
        kTagBackground = 1,
        kTagCoin = 8,
        kTagScore = 9,
        kTagBest = 10,
        kTagStage = 11,
        kTagBack = 15,
        kTagRank = 16,
        kTagHistory = 17,
        kTagNewGame = 18,
        kTagClose = 19,
    };
    static constexpr int kBlockZ = 2;

    static eng::Scene* createScene();
    static BlxGame* create();
    bool init();
    ~BlxGame() override;

    // Board (the cells, their blocks and the moves between them).
    void showBlock();
    void remakeBlock();
    bool onTouchBegan(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    bool getTouchBlockTag(eng::Vec2 point, int& key, int& colour) const;
    static PositionIndex getPositionIndex(int key);
    static int getTag(int x, int y) { return blx::cellKey(x, y); }
    eng::Vec2 getPosition(int x, int y) const;
    void removeBlocks(const std::vector<int>& list, int colour);
    void moveBlock(const std::vector<blx::Move>& moves);
    void movedBlocks();
    bool existsSameBlock() const { return blx::hasMove(board_); }
    void cannotAnimation(eng::Vec2 point);
    void shakeRemainBlock();
    void deleteRemainBlock();
    void removeBlock(int key, int colour);
    const blx::Board& board() const { return board_; }

    // Header, stages and rewards.
    void showLabel();
    void showCoin();
    void showBackBtn();
    void showStageAndTarget();
    void showIntroduction();
    void JudgeAndShowTargetClearAtRestart();
    void showTargetClear();
    void showGotScore(eng::Vec2 point, int n);
    void showNice(eng::Vec2 point, int n);
    void showBestScore();
    void showNoMoreAndBonus();
    void showGameOver(int finalScore);
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    BlxGame() = default;

private:
    void initForVariables();
    KelBlockSprite* blockAt(int key) const;
    KelBlockSprite* addBlock(int x, int y, int colour);
    void addHeaderLabel(eng::Label* label, float x, float y, int z, int tag, const std::string& name);
    eng::ui::Button* addButton(const std::string& picture, eng::Vec2 position, int z, int tag,
                               const std::string& name);
    // The scoring step of a tap on a group: stored at once, shown as the move plays.
    void scoreTap(eng::Vec2 start, const blx::Board& before, const blx::TapResult& tap);
    void after(float seconds, std::function<void()> fn);

    blx::Board board_;
    int score_ = 0;
    int stage_ = 0;
    bool bannerPending_ = false;
    float pitch_ = 75.f;
    eng::Vec2 clearMarkPosition_;
    float clearMarkScale_ = 0.45f;
    eng::RefPtr<eng::TouchListener> listener_;
};
