// The end of a stage: its outcome is stored the moment no move is left; the
// countdown, the clearing and the game over that follow are only pictures.
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Interstitial.h"
#include "engine/services/Leaderboards.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/BlxGame.h"
#include "puzzle/PuzzleProgress.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ModalGate.h"

namespace {

// The middle anchor keeps the number centred when a countdown changes how many digits it has.
eng::Label* centredNumber(int value, float size, eng::Color3B colour) {
    auto* l = KelD::createPuzzleNumLabel(std::to_string(value), size, colour);
    l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

// Shown from `from` seconds until `to` (never removed when `to` is negative).
void showBetween(eng::Node* node, double from, double to) {
    // The node's own action does the timing. Once `to` has passed the node is gone, so a callback
    // that holds its pointer has to run before that.
    node->setVisible(false);
    std::vector<eng::Action*> steps{eng::DelayTime::create(from), eng::Show::create()};
    if (to >= 0) {
        steps.push_back(eng::DelayTime::create(to - from));
        steps.push_back(eng::RemoveSelf::create());
    }
    node->runAction(eng::Sequence::create(steps));
}

}  // namespace

// Needs board_ with the remaining blocks still in it, and m_animating already set. After the
// record is taken, all that follows is timed from this call. With k = 5 blocks left, the countdown
// starts at 2.2 s, the bonus leaves at 3.3 s, the score is updated at 3.7 s and the next stage or
// the game over comes at 4.1 s.
void BlxGame::showNoMoreAndBonus() {
    const blx::StageRecord record = blx::recordStageEnd(board_);
    const blx::StageEnd& end = record.end;
    if (record.allBlockClear > 0) eng::Leaderboards::shared().submitScore("AllBlockClear", record.allBlockClear);
    if (record.newBest) eng::Leaderboards::shared().submitScore("BestScore", end.finalScore);
    // A banner already waiting is kept; plain assignment would lose it when this record asks for
    // none.
    bannerPending_ = bannerPending_ || record.showBanner;

    const float w = winSize.width, h = winSize.height;
    const int k = end.remaining;
    shakeRemainBlock();

    auto* noMore = KelD::createLabel(KelD::localizeText("もう動かせないよ！"), 0.5f * w, 0.5f * h, 60);
    noMore->setName("noMoreMoves");
    addChild(noMore, 6);
    showBetween(noMore, 0, 1);

    // With k = 3 this is 2.8 s, while the last countdown step is at 2.4 s. The end has to stay
    // behind that step, because the countdown writes to the left label through a plain pointer.
    const double leftUntil = 2 + (k + 5) * 0.1;
    auto* leftCaption = KelD::createLabel(KelD::localizeText("残りブロック"), 0.5f * w, 0.6f * h, 50);
    auto* left = centredNumber(k, 100, GOLD);
    left->setPosition(0.5f * w, 0.52f * h);
    left->setName("blocksLeft");
    // The casts give both pointers one type, which the braced list needs.
    for (eng::Node* n : {static_cast<eng::Node*>(leftCaption), static_cast<eng::Node*>(left)}) {
        addChild(n, 6);
        showBetween(n, 1, leftUntil);
    }

    auto* bonusCaption = KelD::createLabel(KelD::localizeText("ボーナス"), 0.5f * w, 0.4f * h, 50);
    // Shows 2000 until the first countdown step, and keeps it when k is 0, as there is then no
    // step.
    auto* bonus = centredNumber(2000, 100, GOLD);
    bonus->setPosition(0.5f * w, 0.32f * h);
    bonus->setName("bonusNumber");
    for (eng::Node* n : {static_cast<eng::Node*>(bonusCaption), static_cast<eng::Node*>(bonus)}) {
        addChild(n, 8);
        // No end time: the flight further down removes both nodes.
        showBetween(n, 2, -1);
    }

    // Has to hold at least k values, since the loop reads indices 0 to k - 1.
    const std::vector<int> countdown = blx::bonusCountdown(k);
    // With k = 3 the steps come at 2.2, 2.3 and 2.4 s, and the blocks left read 2, 1, 0.
    for (int i = 0; i < k; ++i)
        after(2.2f + 0.1f * i, [bonus, left, shown = countdown[i], rest = k - i - 1] {
            bonus->setString(std::to_string(shown));
            left->setString(std::to_string(rest));
        });
    // deleteRemainBlock reads board_ when it is called, so the board must stay unchanged until
    // then.
    after(2.2f, [this] { deleteRemainBlock(); });

    // The last countdown step is at 2.1 + 0.1k, which leaves the final bonus standing for 0.7 s.
    const float flyAt = 2.8f + 0.1f * k;
    // Capturing by value copies the StageEnd although end is a reference; record itself is gone by
    // the time this runs.
    after(flyAt, [=] {
        for (eng::Node* n : {static_cast<eng::Node*>(bonusCaption), static_cast<eng::Node*>(bonus)}) {
            eng::Action* away;
            // A bonus above zero flies off at half size, while a zero bonus shrinks to nothing.
            // Both take 0.2 s, so the same wait and removal follow either.
            if (end.bonus > 0)
                away = eng::Spawn::create({eng::ScaleTo::create(0.2, 0.5f),
                                           eng::BezierTo::create(0.2, {{0.5f * w, 0.5f * h}, {0.4f * w, 0.55f * h},
                                                                       {0.6f * w, 0.695f * h}})});
            else
                away = eng::ScaleTo::create(0.2, 0.f);
            n->runAction(eng::Sequence::create({away, eng::DelayTime::create(0.2), eng::RemoveSelf::create()}));
        }
    });
    // Comes 0.4 s after flyAt, when the flying caption and number have just removed themselves.
    if (end.bonus > 0) after(3.2f + 0.1f * k, [this, final = end.finalScore] {
        // Show the stage's final score; the store already holds the next stage's state.
        score_ = final;
        if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagScore))) l->setString(std::to_string(final));
        if (auto* l = dynamic_cast<eng::Label*>(getChildByTag(kTagBest)))
            l->setString(std::to_string(KelD::itKey("HighScore")));
        showCoin();
        if (bannerPending_) {
            bannerPending_ = false;
            showBestScore();
        }
    });
    // A cleared stage continues in a newly built scene; otherwise the game over is laid over this
    // one, with the final score handed on as a value.
    after(3.6f + 0.1f * k, [this, cleared = end.cleared, final = end.finalScore] {
        if (cleared) eng::Director::shared().replaceScene(BlxGame::createScene());
        else showGameOver(final);
    });
}

// Everything shown here hangs on the veil, which covers the whole window above the board. The
// title plays first and the result panel follows at 1.5 s.
void BlxGame::showGameOver(int finalScore) {
    const float w = winSize.width, h = winSize.height;
    auto* veil = eng::LayerColor::create({0, 0, 0, 220}, w, h);
    veil->setName("gameOver");
    addChild(veil, 8);
    // The veil takes every touch of the board and the header beneath it.
    auto* gate = eng::TouchListener::create();
    gate->swallowTouches = true;
    gate->onTouchBegan = [](eng::Touch&) { return true; };
    eng::TouchDispatcher::shared().addListenerWithSceneGraphPriority(gate, veil);
    // The back key taps the panel's close button once it shows; never the board's own back.
    eng::TouchDispatcher::shared().addBackKeyHandler(veil, [this, veil] {
        // Looked up at each press because the panel is added later than this handler; until then
        // null is passed on. Both names have to match those given to the panel and its button
        // below.
        eng::Node* panel = veil->getChildByName("resultPanel");
        ModalGate::press(panel ? dynamic_cast<eng::ui::Widget*>(panel->getChildByName("close")) : nullptr,
                         [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    });

    auto* title = eng::Label::createWithSystemFont("GAME\nOVER", "arial.ttf", 120, eng::Size(0, 0),
                                                   eng::TextHAlignment::CENTER);
    title->setTextColor({255, 0, 0, 255});
    // Starts beyond the left edge, overshoots to 0.55w and settles in the middle. Its 0.3 + 0.2 +
    // 1.0 s end as the panel appears.
    title->setPosition(-0.5f * w, 0.5f * h);
    veil->addChild(title);
    title->runAction(eng::Sequence::create({
        eng::MoveTo::create(0.3, {0.55f * w, 0.5f * h}),
        eng::MoveTo::create(0.2, {0.5f * w, 0.5f * h}),
        eng::DelayTime::create(1.0),
        eng::RemoveSelf::create(),
    }));
    // At 0.5 s the title has just come to rest.
    after(0.5f, [] { eng::Interstitial::show("interstitial"); });
    after(1.5f, [this, veil, finalScore, w, h] {
        auto* panel = KelD::createFlexSprite(0.8f * w, 0.7f * h, "_frame7.png");
        panel->setName("resultPanel");
        panel->setTouchEnabled(false);
        veil->addChild(panel);
        const eng::Size s = panel->getContentSize();
        const float W = s.width, H = s.height;
        panel->addChild(KelD::createLabel(KelD::localizeText("ベストスコア"), 0.5f * W, 0.8f * H, 42));
        auto* best = centredNumber(KelD::itKey("HighScore"), 70, {255, 0, 0});
        best->setPosition(0.5f * W, 0.73f * H);
        panel->addChild(best);
        panel->addChild(KelD::createLabel(KelD::localizeText("今回のスコア"), 0.5f * W, 0.58f * H, 50));
        auto* mine = centredNumber(finalScore, 100, GOLD);
        mine->setPosition(0.5f * W, 0.5f * H);
        mine->setName("finalScore");
        panel->addChild(mine);

        // Both sides are taken from W, so the button keeps its 5:4 shape whatever the height of
        // the panel.
        auto* again = KelD::createFlexSprite(0.65f * W, 0.52f * W, "_labelBack.png");
        again->setPosition(0.5f * W, 0.23f * H);
        again->setTag(kTagNewGame);
        again->setName("newGame");
        // Both buttons of the panel report to the same touchEvent and carry different tags.
        again->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        auto* icon = eng::Sprite::create("Reset.png");
        icon->setScale(2);
        icon->setPosition(0.5f * again->getContentSize().width, 0.5f * again->getContentSize().height);
        again->addChild(icon);
        panel->addChild(again);

        auto* close = eng::ui::Button::create("_flameItemSelect.png");
        close->setTitleText("X");
        close->setTitleFontName("arial.ttf");
        close->setTitleFontSize(60);
        // Anchored by its top right corner, so the button stays 5% inside the panel's edges
        // whatever its own size.
        close->setAnchorPoint({1, 1});
        close->setPosition(0.95f * W, 0.95f * H);
        close->setTag(kTagClose);
        close->setName("close");
        close->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        panel->addChild(close);
        // Set since movedBlocks found no move. From here on it is the veil's listener that keeps
        // touches from the board.
        m_animating = false;
    });
}
