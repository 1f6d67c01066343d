/*
 * Creates block sprites by cutting one colour's cell out of a sheet chosen from the stored room
 * and time of day.
 */
#include "puzzle/KelBlockSprite.h"

#include <cstdio>

#include "services/Globals.h"
#include "services/KelD.h"

std::string KelBlockSprite::getBlockImageFileName(int type) {
    static const char* const kNames[] = {"red.png", "blue.png", "yellow.png", "green.png", "gray.png"};
    return type >= 0 && type < 5 ? kNames[type] : "";
}

std::string KelBlockSprite::sheetFileName() {
    // Any non-zero room counts as 1, so room 5 with scene 2 gives block_12.png.
    const int room = KelD::itKey("LastB_RroomID") != 0 ? 1 : 0;
    int scene = KelD::itKey("LastB_sceneID");
    if (scene < 0 || scene > 2) scene = 0;  // only three times of day have a sheet
    char name[32];
    std::snprintf(name, sizeof name, "block_%d%d.png", room, scene);
    return name;
}

KelBlockSprite* KelBlockSprite::createWithBlockType(kBlock type) {
    auto* s = eng::makeAuto<KelBlockSprite>();
    s->type_ = type;
    s->setTexture(sheetFileName());
    // The sheet's cells lie side by side in enum order: green, 3, starts three block widths in.
    s->setTextureRect(eng::Rect(blockSize.width * static_cast<int>(type), 0, blockSize.width, blockSize.height));
    return s;
}
