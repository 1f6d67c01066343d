// The board of BlxGame: dealing, restoring, taps, removal, the two moves and the
// end-of-stage clearing of what is left.
#include "engine/core/Actions.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "puzzle/BlxGame.h"
#include "puzzle/PuzzleProgress.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// Maps a random number in 0..1 linearly onto lo..hi: 0.5 gives 0 for (-45, 45) and 1 for (0.8,
// 1.2).
float randomIn(float lo, float hi) { return lo + (hi - lo) * eng::randomFloat01(); }

// The lower edge of row 0. getPosition and getTouchBlockTag both start from it, so blocks are
// drawn and hit in the same place.
float boardBottom() { return safeFooter + footerBannerMargin + safeAdFooter; }

// RotateBy turns relative to the present angle, so a list has to sum to zero to leave the block
// upright: 10 - 20 + 20 - 10 = 0. The whole takes 0.05 s per angle.
eng::Action* wiggle(std::initializer_list<float> angles) {
    std::vector<eng::Action*> steps;
    for (float a : angles) steps.push_back(eng::RotateBy::create(0.05, a));
    return eng::Sequence::create(steps);
}

}  // namespace

BlxGame::PositionIndex BlxGame::getPositionIndex(int key) { return {blx::keyColumn(key), blx::keyRow(key)}; }

// Adding half a cell gives the centre, not the corner: at a pitch of 75, column 2 is centred on x
// = 187.5.
eng::Vec2 BlxGame::getPosition(int x, int y) const {
    return {(x + 0.5f) * pitch_, (y + 0.5f) * pitch_ + boardBottom()};
}

// Null both when no child has this tag and when the child is no block, so callers test the result
// before using it.
KelBlockSprite* BlxGame::blockAt(int key) const { return dynamic_cast<KelBlockSprite*>(getChildByTag(key)); }

// Adds the picture only; board_ is left alone and the caller has to keep the two in step. The tag
// is what blockAt later finds the block by.
KelBlockSprite* BlxGame::addBlock(int x, int y, int colour) {
    auto* block = KelBlockSprite::createWithBlockType(static_cast<kBlock>(colour));
    block->setPosition(getPosition(x, y));
    addChild(block, kBlockZ, getTag(x, y));
    return block;
}

// Deals a full board and lets it rain in. This method only ever clears m_animating, at 2.1 s, so
// taps are held off during the fall only if the flag was already set.
void BlxGame::showBlock() {
    blx::Board fresh;
    const float screenTop = 2 * winSize.height;
    for (int x = 0; x < blx::kColumns; ++x)
        for (int y = 0; y < blx::kRows; ++y) {
            // Nothing promises the new board a move: the test runs after the first one.
            const int c = std::rand() % blx::kColours;
            fresh.set(x, y, c);
            KelBlockSprite* block = addBlock(x, y, c);
            const eng::Vec2 centre = block->getPosition();
            block->setPosition(centre.x, screenTop);
            // Row y waits between 0.14y and 0.14y + 0.14 s: row 0 starts at once or nearly so, row
            // 1 after 0.14 to 0.28 s. Lower rows thus set off before those above them. Each block
            // then rebounds by 1% of its height.
            block->runAction(eng::Sequence::create({
                eng::DelayTime::create(0.07 * (2 * y + randomIn(0, 2))),
                eng::MoveTo::create(0.7, centre),
                eng::MoveTo::create(0.07, {centre.x, 1.01f * centre.y}),
                eng::MoveTo::create(0.07, centre),
            }));
        }
    // The board is complete and stored while its blocks are still in the air; the animation
    // carries no state.
    board_ = fresh;
    blx::saveBoard(board_);
    after(0.7f, [] { KelD::PlaySE("sameStar"); });
    after(2.1f, [] { m_animating = false; });
}

// Puts the stored board back without the fall, so input can be released at once. An empty cell
// gets no sprite, and blockAt gives null for it.
void BlxGame::remakeBlock() {
    board_ = blx::loadBoard();
    for (int x = 0; x < blx::kColumns; ++x)
        for (int y = 0; y < blx::kRows; ++y)
            if (board_.colour(x, y) != blx::kEmpty) addBlock(x, y, board_.colour(x, y));
    m_animating = false;
}

bool BlxGame::onTouchBegan(eng::Touch&) { return !m_animating; }

// Key 0 means that no cell was hit. On false, key has become 0 while colour keeps the caller's
// value.
bool BlxGame::getTouchBlockTag(eng::Vec2 point, int& key, int& colour) const {
    key = blx::cellAtPoint(board_, point.x, point.y, pitch_, blockSize.width, blockSize.height, boardBottom());
    if (key == 0) return false;
    colour = board_.colourAt(key);
    return true;
}

void BlxGame::onTouchEnded(eng::Touch& touch) {
    // Tested again because a delayed callback can start an animation between the press and the
    // release.
    if (m_animating) return;
    const eng::Vec2 point = convertToNodeSpace(touch.getLocation());
    int key = 0, colour = 0;
    if (!getTouchBlockTag(point, key, colour)) return;
    const blx::TapResult tap = blx::tap(board_, key);
    // A block with no partner is not a move: it wiggles, and the board and the score stay as they
    // are.
    if (tap.removed.size() < 2) {
        cannotAnimation(point);
        return;
    }
    m_animating = true;
    // The scoring needs the board from before the tap, and takes it by reference, so it has to run
    // before board_ is replaced.
    scoreTap(touch.getStartLocation(), board_, tap);
    board_ = tap.after;
    // The removed blocks must leave before the falls, since falling blocks take over their keys
    // and a lookup could otherwise find two blocks under one.
    removeBlocks(tap.removed, colour);
    moveBlock(tap.falls);
    // The wait matches the 0.2 s of a move, so columns close up once the falls have landed. The
    // shifts name cells as they are after the falls, which is why the first moveBlock must have
    // renamed the tags.
    after(0.2f, [this, shifts = tap.shifts] {
        moveBlock(shifts);
        after(0.2f, [this] { movedBlocks(); });
    });
}

void BlxGame::removeBlocks(const std::vector<int>& list, int colour) {
    for (size_t i = 0; i < list.size(); ++i) {
        KelBlockSprite* block = blockAt(list[i]);
        if (!block) continue;
        // The copy that flies off is no part of the board: no tag, so no lookup finds it.
        auto* copy = KelBlockSprite::createWithBlockType(static_cast<kBlock>(colour));
        const eng::Vec2 p = block->getPosition();
        copy->setPosition(p);
        addChild(copy, kBlockZ);
        // At a pitch of 75 the copy rises 60 to 90 and drifts up to 22.5 to either side, then
        // drops with the drift doubled.
        const float dx = pitch_ * 0.3f * randomIn(-1, 1), dy = pitch_ * randomIn(0.8f, 1.2f);
        copy->runAction(eng::Sequence::create({
            eng::Spawn::create({
                eng::RotateBy::create(0.5, randomIn(-45, 45)),
                eng::Sequence::create({
                    eng::EaseOut(eng::MoveTo::create(0.15, {p.x + dx, p.y + dy}), 3),
                    eng::EaseIn(eng::MoveTo::create(0.5, {p.x + 2 * dx, p.y - 0.9f * winSize.height}), 3),
                }),
            }),
            eng::RemoveSelf::create(),
        }));
        // One sound for the group, not one for each block.
        if (i == 0) KelD::PlaySE("toonBlast");
        block->removeFromParent();
    }
}

void BlxGame::moveBlock(const std::vector<blx::Move>& moves) {
    // Two phases: every block that moves is found under its old key first, and only
    // then renamed, so a block moving into a cell another one leaves is never
    // mistaken for it.
    std::vector<std::pair<KelBlockSprite*, int>> pending;
    for (const blx::Move& m : moves) {
        KelBlockSprite* block = blockAt(m.from);
        if (!block) continue;
        block->setNextPos(blx::keyColumn(m.to), blx::keyRow(m.to));
        pending.emplace_back(block, m.to);
    }
    for (auto& [block, to] : pending) {
        block->initNextPos();
        block->setTag(to);
        // A wiggle stopped half way would leave its tilt behind, so the rotation is set back as
        // well.
        block->stopAllActions();
        block->setRotation(0);
        block->runAction(eng::MoveTo::create(0.2, getPosition(blx::keyColumn(to), blx::keyRow(to))));
    }
}

// Runs after both moves. With no move left, m_animating is set again before any touch can come in,
// and stays set through the end of the stage.
void BlxGame::movedBlocks() {
    showLabel();
    m_animating = false;
    if (!existsSameBlock()) {
        m_animating = true;
        showNoMoreAndBonus();
    }
}

// The lock of 0.2 s equals the four wiggle steps of 0.05 s, so the block is upright again when the
// next tap is accepted.
void BlxGame::cannotAnimation(eng::Vec2 point) {
    m_animating = true;
    KelD::PlaySE("toonBlastNo");
    after(0.2f, [] { m_animating = false; });
    int key = 0, colour = 0;
    if (!getTouchBlockTag(point, key, colour)) return;
    if (KelBlockSprite* block = blockAt(key)) block->runAction(wiggle({10, -20, 20, -10}));
}

void BlxGame::shakeRemainBlock() {
    KelD::PlaySE("toonBlastNo");
    // The copies thrown off by the last tap fly for 0.65 s and can still be children here; having
    // no cell key, they are passed over.
    for (eng::Node* child : getChildren())
        if (auto* block = dynamic_cast<KelBlockSprite*>(child); block && blx::isCellKey(block->getTag()))
            block->runAction(wiggle({6, -12, 12, -12, 12, -12, 12, -6}));
}

// Clears column by column, from the bottom up. Because n counts filled cells only, gaps cause no
// pause: the third block goes at 0.3 s, wherever it lies.
void BlxGame::deleteRemainBlock() {
    int n = 0;
    for (int x = 0; x < blx::kColumns; ++x)
        for (int y = 0; y < blx::kRows; ++y) {
            const int colour = board_.colour(x, y);
            if (colour == blx::kEmpty) continue;
            ++n;
            after(0.1f * n, [this, key = getTag(x, y), colour] {
                KelD::PlaySE("woodBlock_01s");
                removeBlock(key, colour);
            });
        }
}

void BlxGame::removeBlock(int key, int colour) {
    // The stored cells were cleared with the stage's outcome; this is the picture.
    board_.set(blx::keyColumn(key), blx::keyRow(key), blx::kEmpty);
    KelBlockSprite* block = blockAt(key);
    if (!block) return;
    const eng::Vec2 p = block->getPosition();
    auto* light = eng::Sprite::create("lightCircleRed.png");
    light->setPosition(p);
    light->setScale(0.1f);
    // The light fades during the second half of its growth and removes itself at 0.4 s, just as
    // the growth ends.
    light->runAction(eng::Spawn::create({
        eng::ScaleTo::create(0.4, 1.f),
        eng::Sequence::create({eng::DelayTime::create(0.2), eng::FadeTo::create(0.2, 0), eng::RemoveSelf::create()}),
    }));
    addChild(light, 6);
    for (const char* effect : {"star.plist", "dot.plist"})
        if (auto* particles = eng::ParticleSystem::create(effect)) {
            particles->setPosition(p);
            particles->setAutoRemoveOnFinish(true);
            addChild(particles, 6);
        }
    // The block stays a child for 0.1 s while it shrinks; without its key, no lookup finds it in
    // that time.
    block->setTag(-1);
    block->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1, 0.f), eng::RemoveSelf::create()}));
}
