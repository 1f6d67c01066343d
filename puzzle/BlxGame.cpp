// BlxGame: scene start, header and buttons, the score of a tap and its pop-ups.
#include "puzzle/BlxGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/services/Leaderboards.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/BlxHowTo.h"
#include "puzzle/PuzzleProgress.h"
#include "puzzle/ScoreHistory.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

namespace {

// Pop-ups lie above the header, whose parts use 1 to 4, and the how-to panel lies above the
// pop-ups.
constexpr int kZPopUp = 6;
constexpr int kZHowTo = 7;

std::string number(int n) { return std::to_string(n); }

// Top edge of the usable area, below the banner and the safe area. Header parts are placed by
// subtracting from it, so they move together when the margins change.
float headerTop() { return winSize.height - headerBannerMargin - safeHeader; }

// Null until the label has been added, which showLabel and showCoin use to choose between creating
// and updating it.
eng::Label* numberLabel(BlxGame* game, int tag) { return dynamic_cast<eng::Label*>(game->getChildByTag(tag)); }

void submit(const char* board, long long value) { eng::Leaderboards::shared().submitScore(board, value); }

// Tested from the largest group down: 11 or more gives the fourth picture, 9 and 10 the third, 7
// and 8 the second. scoreTap asks for praise from 5 blocks, so the first covers 5 and 6.
const char* praisePicture(int n) {
    if (n >= 11) return "Praise4.png";
    if (n >= 9) return "Praise3.png";
    if (n >= 7) return "Praise2.png";
    return "Praise1.png";
}

}  // namespace

eng::Scene* BlxGame::createScene() { return eng::createSceneWith<BlxGame>(); }

BlxGame* BlxGame::create() { return eng::createInitialized<BlxGame>(); }

BlxGame::~BlxGame() {
    // The callbacks capture `this`, so they are cleared in case the listener outlives the scene.
    if (listener_) listener_->clearCallbacks();
}

// Runs as an action of this node and not as a free timer, which ties the callback to the scene it
// usually captures.
void BlxGame::after(float seconds, std::function<void()> fn) {
    runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

bool BlxGame::init() {
    setContentSize(eng::Director::shared().getVisibleSize());
    KelD::setStr("lastPage", "BlxGame");

    listener_ = eng::TouchListener::create();
    listener_->onTouchBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    listener_->onTouchEnded = [this](eng::Touch& t) { onTouchEnded(t); };
    eng::TouchDispatcher::shared().addListenerWithSceneGraphPriority(listener_.get(), this);
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [] { eng::Director::shared().end(); });

    // Has to come before the layout below, which needs pitch_, and before any header that shows
    // score_ or stage_.
    initForVariables();
    blx::writePendingHistory();  // a kill may have come between a tap and its history row

    auto* back = KelD::createBonusBack();
    addChild(back, 0, kTagBackground);
    auto* boardBack = eng::Sprite::create("boardBack.png");
    boardBack->setName("boardBack");
    boardBack->setOpacity(150);
    // Row 0 is placed by its centre, so half a pitch down is the floor of the board, and half of
    // ten pitches up from there is its middle: 4.5 pitches above the centre of row 0.
    boardBack->setPosition(0.5f * blx::kColumns * pitch_, getPosition(0, 0).y - 0.5f * pitch_ + 0.5f * blx::kRows * pitch_);
    addChild(boardBack, 1);
    showLabel();
    showBackBtn();

    // Three ways to start: a stored run is rebuilt, a new run plays the introduction, and a player
    // who has not seen the how-to gets that panel first.
    if (KelD::itKey("watchHowTo") != 0) {
        showStageAndTarget();
        // IsOperated marks a run with a stored board. The reset dialog and the New Game button
        // delete it, which sends the next scene to the introduction.
        if (KelD::itKey("IsOperated") == 1) {
            remakeBlock();
            JudgeAndShowTargetClearAtRestart();
            // A board stored just before its stage ended has no move: end the stage now.
            if (!existsSameBlock()) {
                // Keeps touchEvent from acting on the header buttons while the stage is being
                // closed.
                m_animating = true;
                showNoMoreAndBonus();
            }
        } else {
            showIntroduction();
        }
    } else {
        // Neither the introduction nor the blocks are started on this path; only the header is
        // drawn under the how-to panel. Setting watchHowTo makes later scenes take the branch
        // above.
        KelD::setIt("didShowNew", 1);
        showStageAndTarget();
        addChild(BlxHowTo::createScene(), kZHowTo);
        KelD::setIt("watchHowTo", 1);
    }
    return true;
}

void BlxGame::initForVariables() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The cell pitch is measured from a real block sprite, with the blockSize constant as the
    // fallback when the picture reports no width.
    pitch_ = KelBlockSprite::createWithBlockType(kBlockRed)->getContentSize().width;
    if (pitch_ <= 0) pitch_ = blockSize.width;
    // Starts locked, so the header buttons do nothing until the flag is cleared.
    m_animating = true;
    score_ = KelD::itKey("Score");
    // A negative stored stage is treated as the first one.
    stage_ = std::max(0, KelD::itKey("StageNum"));
    // Remembers the score and coins this scene began with, written together so the two belong to
    // the same moment.
    KelD::transaction([&] {
        KelD::setIt("StartScore", score_);
        KelD::setIt("lastCoinNum", KelD::itKey("coin"));
    });
    // The resting place of the clear mark. The animated mark and the one restored at a restart
    // both end here, so they look the same.
    clearMarkPosition_ = {0.75f * winSize.width, headerTop() - 185};
}

// The tag is what numberLabel later finds the label by, so a label that must be updated needs a
// tag of its own.
void BlxGame::addHeaderLabel(eng::Label* label, float x, float y, int z, int tag, const std::string& name) {
    label->setPosition(x, y);
    label->setName(name);
    addChild(label, z, tag);
}

// Every button made here reports to touchEvent, which picks the action by tag. The button is
// returned so the caller can still change its anchor or scale.
eng::ui::Button* BlxGame::addButton(const std::string& picture, eng::Vec2 position, int z, int tag,
                                    const std::string& name) {
    auto* b = eng::ui::Button::create(picture);
    b->setPosition(position);
    b->setTag(tag);
    b->setName(name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(b, z);
    return b;
}

void BlxGame::showLabel() {
    // The score, coins and best are stored with each tap; this only shows them.
    score_ = KelD::itKey("Score");
    const float w = winSize.width, H = headerTop();
    // The first call creates the label and later calls only change its text, so refreshing does
    // not pile up labels.
    if (auto* l = numberLabel(this, kTagScore)) l->setString(number(score_));
    else addHeaderLabel(KelD::createPuzzleNumLabel(number(score_), 70, GOLD), 0.7f * w, H - 252, 4, kTagScore,
                        "scoreLabel");
    const int best = KelD::itKey("HighScore");
    if (auto* l = numberLabel(this, kTagBest)) l->setString(number(best));
    else addHeaderLabel(KelD::createPuzzleNumLabel(number(best), 40, eng::Color3B::white()), 0.65f * w, H - 109, 4,
                        kTagBest, "bestLabel");
    // scoreTap only asks for the banner; it appears at the next refresh of the labels. The flag is
    // cleared first, so one request shows it once.
    if (bannerPending_) {
        bannerPending_ = false;
        showBestScore();
    }
    showCoin();
}

void BlxGame::showCoin() {
    const int coins = KelD::itKey("coin");
    if (auto* l = numberLabel(this, kTagCoin)) {
        l->setString(number(coins));
        return;
    }
    auto* l = KelD::createPuzzleNumLabel(number(coins), 43, eng::Color3B::white());
    l->setAnchorPoint({0.5f, 0.5f});
    addHeaderLabel(l, 0.5f * winSize.width, headerTop() - 66, 4, kTagCoin, "coinLabel");
}

void BlxGame::showBackBtn() {
    const float w = winSize.width, H = headerTop();
    auto* back = addButton("_btnBack.png", {0, H + 49}, 1, kTagBack, "back");
    // Anchored by its top left corner, so the button starts at the left edge and reaches 49 above
    // the header line.
    back->setAnchorPoint({0, 1});
    addButton("_btnRank.png", {0.5f * w - 315, H - 270}, 4, kTagRank, "rank")->setScale(0.9f);
    addButton("_btnHistory.png", {0.5f * w + 315, H - 270}, 4, kTagHistory, "history")->setScale(0.9f);
}

void BlxGame::showStageAndTarget() {
    const float w = winSize.width, H = headerTop();
    auto* scorePanel = eng::Sprite::create("scoreBack.png");
    scorePanel->setAnchorPoint({0.5f, 0.7f});
    scorePanel->setScale(1.1f);
    scorePanel->setPosition(0.5f * w, H);
    addChild(scorePanel, 3);
    auto* stagePanel = eng::Sprite::create("stageBack.png");
    stagePanel->setAnchorPoint({1, 1});
    stagePanel->setPosition(w, H + 49);
    addChild(stagePanel, 3);
    // Stages are stored from 0 and shown from 1; the introduction and the leaderboard value add
    // one in the same way.
    auto* stage = KelD::createPuzzleNumLabel(number(stage_ + 1), 56, eng::Color3B::white());
    stage->setAnchorPoint({0.5f, 0.5f});
    addHeaderLabel(stage, w - 50, H - 84, 3, kTagStage, "stageLabel");
    addHeaderLabel(KelD::createPuzzleNumLabel(number(blx::target(stage_)), 40, GOLD), 0.65f * w, H - 152, 3, -1,
                   "targetLabel");
    // Sent whenever the header is built, so reaching a stage counts without clearing it.
    submit("BestStage", stage_ + 1);
}

void BlxGame::showIntroduction() {
    const float w = winSize.width, h = winSize.height;
    // Slides a label in from the right, holds it for a second and sends it out to the left, 1.4 s
    // in all, after which it removes itself.
    auto slide = [&](eng::Label* label, float y, double wait) {
        label->setPosition(1.5f * w, y);
        addChild(label, kZPopUp);
        label->runAction(eng::Sequence::create({
            eng::DelayTime::create(wait),
            eng::MoveTo::create(0.2, {0.5f * w, y}),
            eng::DelayTime::create(1.0),
            eng::MoveTo::create(0.2, {-0.5f * w, y}),
            eng::RemoveSelf::create(),
        }));
    };
    auto centred = [](eng::Label* l) {
        l->setAnchorPoint({0.5f, 0.5f});
        return l;
    };
    slide(KelD::createLabel(KelD::localizeText("ステージ"), 70), 0.5f * h, 0);
    slide(centred(KelD::createPuzzleNumLabel(number(stage_ + 1), 250, eng::Color3B::white())), 0.35f * h, 0);
    // The wait of 1.4 s equals the full run of the first pair, so the target enters just as the
    // stage number has left.
    slide(KelD::createLabel(KelD::localizeText("目標スコア"), 70), 0.5f * h, 1.4);
    slide(centred(KelD::createPuzzleNumLabel(number(blx::target(stage_)), 120, GOLD)), 0.35f * h, 1.4);
    // The sounds follow the slides: in at 0 and 1.4 s, out at 1.2 and 2.6 s. Change the times in
    // `slide` and these must change too.
    KelD::PlaySE("ABMatchMove1");
    after(1.2f, [] { KelD::PlaySE("ABMatchMove2"); });
    after(1.4f, [] { KelD::PlaySE("ABMatchMove1"); });
    after(2.6f, [] { KelD::PlaySE("ABMatchMove2"); });
    // The blocks start at 2.4 s, while the target is still on screen; it leaves between 2.6 and
    // 2.8 s.
    after(2.4f, [this] { showBlock(); });
}

// Puts the mark straight at its resting place, without sound or animation. The test is strict like
// the one in blx::endStage, so a score equal to the target shows nothing.
void BlxGame::JudgeAndShowTargetClearAtRestart() {
    if (score_ <= blx::target(stage_)) return;
    auto* mark = eng::Sprite::create("clear.png");
    mark->setName("clearMark");
    mark->setScale(clearMarkScale_);
    mark->setPosition(clearMarkPosition_);
    addChild(mark, 4);
}

// The mark grows to scale 3 while moving to the middle, settles at 2, holds, then shrinks into the
// header. The sequence has no RemoveSelf because the mark is meant to stay there.
void BlxGame::showTargetClear() {
    const float w = winSize.width, h = winSize.height;
    KelD::PlaySE("toyBlastPrize");
    auto* mark = eng::Sprite::create("clear.png");
    mark->setName("clearMark");
    mark->setScale(0);
    mark->setPosition(0.75f * w, 0.785f * h);
    // Above both the pop-ups and the how-to layer, so score labels flying at the same time do not
    // cover it.
    addChild(mark, 8);
    mark->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::ScaleTo::create(0.3, 3), eng::MoveTo::create(0.3, {0.5f * w, 0.7f * h})}),
        eng::ScaleTo::create(0.1, 2),
        eng::DelayTime::create(0.5),
        eng::Spawn::create({eng::ScaleTo::create(0.2, clearMarkScale_), eng::MoveTo::create(0.2, clearMarkPosition_)}),
    }));
}

// Takes the board from before the tap along with its result. recordTap comes first, and everything
// below works from the record it returns.
void BlxGame::scoreTap(eng::Vec2 start, const blx::Board& before, const blx::TapResult& tap) {
    const blx::TapRecord r = blx::recordTap(before, tap);
    blx::writePendingHistory();
    score_ = r.score;
    // Or-ed with the old value so that a second tap before the labels refresh does not lose a
    // banner already due.
    bannerPending_ = bannerPending_ || r.showBanner;

    showGotScore(start, r.blocks);
    submit("MaxBlocks", r.blocks);
    if (r.blocks >= 5) showNice(start, r.blocks);
    if (r.godlike > 0) submit("Godlike", r.godlike);
    if (r.newBest) submit("BestScore", r.score);
    // Read after the pending history is written, so the total can include this tap.
    submit("TotalScore", blx::historyTotal());
    // "Cleared" is already stored: a second quick tap cannot bring the mark again.
    if (r.passedTarget) after(0.5f, [this] { showTargetClear(); });
}

// Two labels leave the tapped point and fly to the score in the header. For seven blocks they read
// ×7 and +245. They overshoot by different distances up and down, which keeps them apart on the
// way.
void BlxGame::showGotScore(eng::Vec2 p, int n) {
    const float w = winSize.width, H = headerTop(), s = pitch_;
    auto fly = [&](eng::Label* label, eng::Vec2 up, eng::Vec2 down, eng::Vec2 end) {
        label->setPosition(p);
        addChild(label, kZPopUp);
        label->runAction(eng::Sequence::create({
            eng::Spawn::create({
                eng::RotateBy::create(0.45, -15 + 30 * eng::randomFloat01()),
                eng::Sequence::create({
                    eng::EaseOut(eng::MoveTo::create(0.1, up), 3),
                    eng::EaseIn(eng::MoveTo::create(0.05, down), 3),
                    eng::EaseOut(eng::MoveTo::create(0.3, end), 3),
                }),
            }),
            eng::RemoveSelf::create(),
        }));
    };
    fly(KelD::createPuzzleNumLabel2("×" + number(n), 70, eng::Color3B::white()), p + eng::Vec2(0, 2 * s),
        p - eng::Vec2(0, s), {0.6f * w, H - 252 + s});
    fly(KelD::createPuzzleNumLabel2("+" + number(blx::score(n)), 80, GOLD), p + eng::Vec2(0, s),
        p - eng::Vec2(0, 2 * s), {0.6f * w, H - 252});
}

// Flies from the tapped point to the middle in 0.3 s, holds for 0.45 s, then rises and shrinks
// away in another 0.45 s. Each inner pair of scalings adds up to the time of the move it runs
// with.
void BlxGame::showNice(eng::Vec2 p, int n) {
    const float w = winSize.width, h = winSize.height;
    KelD::PlaySE("toonBlast02");
    auto* praise = eng::Sprite::create(praisePicture(n));
    praise->setName("praise");
    praise->setPosition(p);
    praise->setScale(0);
    addChild(praise, kZPopUp);
    praise->runAction(eng::Sequence::create({
        eng::Spawn::create({
            eng::EaseOut(eng::MoveTo::create(0.3, {0.5f * w, 0.6f * h}), 3),
            eng::Sequence::create({eng::EaseOut(eng::ScaleTo::create(0.15, 1.1f), 3),
                                   eng::EaseIn(eng::ScaleTo::create(0.15, 1.f), 3)}),
        }),
        eng::DelayTime::create(0.45),
        eng::Spawn::create({
            eng::EaseIn(eng::MoveTo::create(0.45, {0.5f * w, 0.7f * h}), 3),
            eng::Sequence::create({eng::EaseOut(eng::ScaleTo::create(0.15, 1.3f), 3),
                                   eng::EaseIn(eng::ScaleTo::create(0.3, 0.f), 3)}),
        }),
        eng::RemoveSelf::create(),
    }));
}

// Lasts 1.3 s: the banner pops up from the centre, settles, holds, swells once more and shrinks
// towards the top, then removes itself.
void BlxGame::showBestScore() {
    const float w = winSize.width, h = winSize.height;
    KelD::PlaySE("win01");
    auto* banner = eng::Sprite::create("NewHighScore.png");
    banner->setName("newHighScore");
    banner->setPosition(0.5f * w, 0.5f * h);
    banner->setScale(0);
    addChild(banner, kZPopUp);
    banner->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::ScaleTo::create(0.3, 1.2f), eng::MoveTo::create(0.3, {0.5f * w, 0.6f * h})}),
        eng::ScaleTo::create(0.1, 1.f),
        eng::DelayTime::create(0.5),
        eng::ScaleTo::create(0.1, 1.2f),
        eng::Spawn::create({eng::ScaleTo::create(0.3, 0.f), eng::MoveTo::create(0.3, {0.5f * w, 0.94f * h})}),
        eng::RemoveSelf::create(),
    }));
}

void BlxGame::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    // One flag blocks all the header buttons, so no scene change can start during an animation
    // that still needs this scene.
    if (m_animating) return;
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    auto& director = eng::Director::shared();
    switch (node->getTag()) {
        case kTagBack:
            // The registry may return null, in which case the tap has no effect and the game
            // stays.
            if (eng::Scene* bonus = ScreenRegistry::create("KelBonus"))
                director.replaceScene(eng::TransitionSlideInL(0.2, bonus));
            break;
        case kTagRank: eng::Leaderboards::shared().showAll(); break;
        case kTagHistory:
            // Pushed and not replaced, so this scene stays underneath and is there again when the
            // history closes.
            if (eng::Scene* history = ScreenRegistry::create("BlxHistory")) director.pushScene(history);
            break;
        case kTagNewGame:
            // StageNum is not in the list, so the new game replays the current stage. With
            // IsOperated gone, the new scene runs the introduction and deals new blocks.
            KelD::transaction([] {
                for (const char* key : {"IsOperated", "Cleared", "Score"}) KelD::deleteValue(key);
            });
            director.replaceScene(BlxGame::createScene());
            break;
        case kTagClose:
            // Goes to the same screen as the back button, but without the slide.
            if (eng::Scene* bonus = ScreenRegistry::create("KelBonus")) director.replaceScene(bonus);
            break;
        default: break;
    }
}
