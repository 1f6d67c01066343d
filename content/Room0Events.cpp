// Story events of room 0 as timelines: at(seconds from the start, step).
#include "escape/Catalogue.h"

// Outside namespace catalogue, so that the timeline words are not hidden by the
// catalogue's own (sound, open, event).
namespace room0_events {

using catalogue::EventRow;
using namespace ev;

namespace {

// Eight strokes of the saw, two pictures and two sounds taking turns.
Timeline woodCut() {
    // Built in code because the strokes repeat; the result becomes the 01woodCut row below.
    Timeline t = {at(0, bandsIn())};
    for (int k = 0; k < 8; ++k) {
        // Strokes fall 0.3 seconds apart, from 0.5 for k = 0 to 2.6 for k = 7.
        const float when = 0.5f + 0.3f * k;
        // Even strokes give 0 and odd ones 1, which picks both the sound and the picture.
        const int p = k % 2;
        // Sounds are numbered from 1 and pictures from 0, hence the + 1: for k = 3, CutWood_02
        // goes with 01woodCut1.
        t.push_back(at(when, sound("CutWood_0" + std::to_string(p + 1))));
        t.push_back(at(when, lay("01woodCut" + std::to_string(p))));
    }
    // Follows the last stroke at 2.6 by 0.6 seconds. The time is fixed, so more or slower strokes
    // would run past it unless it is moved as well. Main view 1 tests _woodLog to choose between
    // the whole and the cut wood.
    t.push_back(at(3.2f, pickUp("_woodLog")));
    t.push_back(at(3.2f, open("01woodCut")));
    t.push_back(at(3.2f, bandsOut()));
    t.push_back(at(3.7f, release()));
    return t;
}

}  // namespace

const std::vector<EventRow>& rows() {
    // Some times depend on each other. In BurnMemo the second sprite waits 1.6, the sum of the
    // first one's 0.5, 0.1 and 1, and takes over at the same place and scale; its own 0.5 then
    // ends at 2.1, when the item is exchanged. In 01stationOpen the picture KaloaUp02 is shown at
    // 15.4, just ahead of the video's removal at 15.5. That row ends by moving to room10 and has
    // no release, and keepOnly is listed before the move.
    static const std::vector<EventRow> rows = {
        {"01woodCut", woodCut()},
        {"MakeFire",
         {at(0, bandsIn()),
          at(0, particle("smoke.plist", 480, 363, 0.5f, 1004,
                         {wait(1), scaleTo(2, 1), wait(2), scaleTo(2, 0), removeSelf()})),
          // The fire starts on the paper and settles where the lit fire place draws it.
          at(0, particle("fireC_big.plist", 480, 363, 0, 1004,
                         {wait(2), scaleTo(2, 0.5f), moveScale(3, 350, 300, 3), wait(2), removeSelf()})),
          at(0, partActs("02firePaperSet", {wait(1), fadeOut(3), removeSelf()})),
          at(2, loop("Bonfire")),
          at(7.5f, stopSounds()),
          at(7.5f, open("02fireRe")),
          at(8.5f, bandsOut()),
          at(9.5f, release())}},
        {"BurnMemo",
         {at(0, bandsIn()),
          at(0, sprite("p_memoA_Ura0.png", 200, 0, 0.35f, 0,
                       {wait(0.5f), fadeIn(0.1f), moveScale(1, 375, 250, 0.3f), removeSelf()})),
          at(0, sprite("p_memoA_Ura1.png", 375, 250, 0, 255,
                       {wait(1.6f), setScale(0.3f), moveScale(0.5f, 375, 375, 0.4f), removeSelf()})),
          at(1.1f, sound("Broil0")),
          at(2.1f, removeItem("_memoA_Ura0")),
          at(2.1f, pickUp("_memoA_Ura1")),
          at(2.1f, bandsOut()),
          at(2.1f, release())}},
        {"02floorOpen",
         {at(0, sound("PullLever")), at(0, fade("02floorBar")), at(1, open("02floorOpen")), at(1, release())}},
        {"03doorOpen",
         {at(0, bandsIn()), at(0.5f, fade("03doorUp1")), at(1.5f, sound("PushBtn6")), at(1.5f, fade("03doorUp2")),
          at(2.5f, fade("03door")), at(3.5f, open("03doorOpen")), at(4.5f, bandsOut()), at(5.5f, release())}},
        {"03boxOpen",
         {at(0, bandsIn()), at(0.5f, sound("PullNail")), at(0.5f, fade("03boxOut1")), at(1.5f, sound("DropWood")),
          at(1.5f, open("03boxOpen")), at(2.5f, bandsOut()), at(3.5f, release())}},
        {"03rockMove",
         {at(0, bandsIn()), at(0.5f, sound("PlugInDriver")), at(0.5f, fade("03rockBar")),
          at(1.5f, sound("MoveRock")), at(1.5f, fade("03rockBar2")), at(2.5f, open("03rockMoved")),
          at(3.5f, bandsOut()), at(4.5f, release())}},
        {"01shelfPencilDrop",
         {at(0.15f, sound("UnLockKey")), at(1, show("01shelfOpen")), at(1.5f, sound("PutPencil")),
          at(1.5f, open("01shelfOpenRe")), at(1.5f, release())}},
        {"01stationOpen",
         {at(0, bandsIn()), at(0.5f, show("01station")), at(1.5f, layFadeTime(1.0f)), at(1.5f, lay("01stationOpen")),
          at(1.5f, sound("OpenDoor1")), at(2.5f, lay("01station2")), at(2.5f, sound("bootsWalk_03")),
          at(3.5f, lay("01station3")), at(3.5f, sound("bootsWalk_03")), at(4.5f, bgmVolume()),
          at(4.5f, video("KaloaUp06-2.mp4")), at(15.4f, show("KaloaUp02")), at(15.5f, videoRemove()),
          at(16.5f, lay("32station")), at(17.5f, keepOnly("p_lenzA.png")), at(17.5f, moveRoom("room10"))}},
    };
    return rows;
}

}  // namespace room0_events

// eventTables lists this table ahead of resortEvents, and findEvent keeps the first row it meets
// for a name, so a name used in both would resolve to the row here.
const std::vector<catalogue::EventRow>& catalogue::room0Events() { return room0_events::rows(); }
