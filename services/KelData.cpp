/*
 * Keeps the inventory as an unbroken run of names in numbered store slots, and wipes saved
 * progress for a new game. List edits take a copy from getPartsArray, change it and hand it to
 * savePartsArray, which writes only as many slots as the list has. Since reading stops at the
 * first empty slot, shortening the list must also delete the slots behind its new end. Changes to
 * several keys sit in a KelD::Batch so that they reach the disk together.
 */
#include "services/KelData.h"

#include <algorithm>

#include "services/KelD.h"

KelData* KelData::shared() {
    static KelData instance;
    return &instance;
}

std::string KelData::partsKey(int index) { return "parts" + std::to_string(index); }

std::vector<std::string> KelData::getPartsArray() {
    std::vector<std::string> parts;
    for (int i = 0; i < kMaxParts; ++i) {
        std::string name = KelD::strKey(partsKey(i));
        // A gap hides whatever lies behind it: with parts0 and parts2 filled but parts1 empty, the
        // result holds one name.
        if (name.empty()) break;
        parts.push_back(std::move(name));
    }
    return parts;
}

int KelData::getPartsArrayCount() { return static_cast<int>(getPartsArray().size()); }

void KelData::savePartsArray(const std::vector<std::string>& parts) {
    KelD::Batch oneCommit;
    const int n = std::min(static_cast<int>(parts.size()), kMaxParts);
    for (int i = 0; i < n; ++i) KelD::setStr(partsKey(i), parts[i]);
}

void KelData::addPartsToPartsArray(const std::string& name) {
    std::vector<std::string> parts = getPartsArray();
    if (static_cast<int>(parts.size()) >= kMaxParts) return;
    // An empty name does not lengthen the list, because the next read stops at the slot it was
    // written to.
    parts.push_back(name);
    savePartsArray(parts);
}

void KelData::removePartsAtIndex(int index) {
    std::vector<std::string> parts = getPartsArray();
    if (index < 0 || index >= static_cast<int>(parts.size())) return;
    parts.erase(parts.begin() + index);
    KelD::Batch oneCommit;  // the shortened list and its cut tail
    savePartsArray(parts);
    // Removing index 1 from A, B, C writes A, C to parts0 and parts1; without this loop parts2
    // would still hold C and the list would read A, C, C.
    for (int i = static_cast<int>(parts.size()); i < kMaxParts; ++i) KelD::deleteValue(partsKey(i));
}

void KelData::removeParts(const std::string& name) {
    // Walk from the end so that adjacent duplicates are all seen.
    std::vector<std::string> parts = getPartsArray();
    KelD::Batch oneCommit;
    // The copy taken before the loop stays a valid guide, since each removal shifts only the
    // higher indexes, which the walk has already passed.
    for (int i = static_cast<int>(parts.size()) - 1; i >= 0; --i)
        if (parts[i] == name) removePartsAtIndex(i);
}

bool KelData::isPartsExist(const std::string& name) {
    const std::vector<std::string> parts = getPartsArray();
    return std::find(parts.begin(), parts.end(), name) != parts.end();
}

void KelData::replacePartsAtIndex(int index, const std::string& name) {
    std::vector<std::string> parts = getPartsArray();
    if (index < 0 || index >= static_cast<int>(parts.size())) return;
    // Must be a copy: std::replace takes the old value by reference, so passing parts[index]
    // itself would change the value being searched for at the first match and leave later
    // duplicates alone.
    const std::string old = parts[index];
    std::replace(parts.begin(), parts.end(), old, name);
    savePartsArray(parts);
}

void KelData::removeAllArray() {
    KelD::Batch oneCommit;
    // Clears all ten slots rather than the current run, so no name is left behind a gap.
    for (int i = 0; i < kMaxParts; ++i) KelD::deleteValue(partsKey(i));
}

// Leaves the inventory slots alone, as newGameKeys() has no parts keys; removeAllArray clears
// those.
void KelData::resetData() {
    KelD::Batch oneCommit;  // a kill never leaves half a new game
    for (const std::string& key : newGameKeys()) KelD::deleteValue(key);
}

// A flag that must not survive into a new game needs its exact key here. "languageSelected" is
// listed, so unless it is set again, the next boot takes the language from the device.
const std::vector<std::string>& KelData::newGameKeys() {
    static const std::vector<std::string> keys = {
        // start and momentary state
        "PlayedOnce", "languageSelected", "DidReview", "itemName", "itemName", "showingParts", "selectedParts",
        "pastRoom", "pastRoom", "newRoom", "newRoom", "touchCnt", "lastTag", "helpWatch", "continuePlay",
        "totalSecond", "playtime", "isModalPartsShow", "isModalPartsShow2", "NoTouch", "NoTouchMovingRoom",
        "NoTouchUpdatingBaseView", "LastRroomID", "LastDirID", "mode", "Stage", "leftButtonWasVisible",
        "rightButtonWasVisible", "revertButtonWasVisible", "AddOrUpdatedTag", "newDetailRoom", "pastDetailRoom",
        // puzzle and progress flags
        "d23[0]", "d23[1]", "d23[2]", "watchMemoA_omote", "watchMemoB", "00boxOpen", "00grass1", "01shelfUnlock",
        "01stationUnlock", "01woodMark", "01stationEqOpen", "02boxUnLock", "02boxBtnSet", "02envelopeSet",
        "02MakeFired", "02floorOpen", "03shelfOpen", "03doorOpen", "03boxOpen", "03woodSet", "03rockMoved",
        "03sandDigged", "10boxOpen", "10watchBeachUp", "10tableOpen", "11vase", "11frigeOpen", "12stU0", "12stU1",
        "12stU2", "12stU3", "12stoneOpen", "12glass_0_Put", "12glass_1_Put", "12glass_2_Put", "12glass_3_Put",
        "12glass_4_Put", "12safeShutterOpen", "12gear_Put", "12gear_PutOnce", "12gear_Set", "13doorOpen",
        "23clockDoorOpen", "23inputSOS", "23radioClear", "23tvOn", "23scaleKey2", "23scaleKey1", "23scalePlier",
        "23scaleGlass", "23scaleAll", "30gateOpen",
        // item keys
        "_bar", "_ball1", "_ball2", "_ball3", "_ball4", "_ball_14", "_ball_23", "_keyBox", "_keyRoomCut1",
        "_keyRoom", "_boxCover", "_button", "_capsel", "_driver", "_envelope", "_glass", "_glass_half", "_gear",
        "_lenzA", "_lenzB", "_pencil", "_pet", "_plier", "_scop", "_saw", "_pole", "_woodLog", "_memoA_Ura1",
        "_waterGlass",
    };
    return keys;
}
