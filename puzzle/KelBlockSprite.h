#pragma once
#include <string>

#include "engine/render/Sprite.h"

enum kBlock { kBlockRed = 0, kBlockBlue, kBlockYellow, kBlockGreen, kBlockGray };

// One block of the puzzle board: a cell of the current block sheet, its colour and
// the cell it is about to move to (-1, -1 when none).
class KelBlockSprite : public eng::Sprite {
public:
    static KelBlockSprite* createWithBlockType(kBlock type);
    // "red.png" ... "gray.png"; empty for a value outside the five colours.
    static std::string getBlockImageFileName(int type);
    // "block_%d%d.png": resort or beach by where the bonus walk was left, and its time of day.
    static std::string sheetFileName();

    kBlock getBlockType() const { return type_; }
    int getNextPosX() const { return nextX_; }
    int getNextPosY() const { return nextY_; }
    bool hasNextPos() const { return nextX_ != -1 || nextY_ != -1; }
    void initNextPos() { nextX_ = nextY_ = -1; }
    void setNextPos(int x, int y) {
        nextX_ = x;
        nextY_ = y;
    }

    KelBlockSprite() = default;

private:
    kBlock type_ = kBlockRed;
    int nextX_ = -1;
    int nextY_ = -1;
};
