// Story events of rooms 1 to 3 as timelines: at(seconds from the start, step).
#include "escape/Catalogue.h"

// Outside namespace catalogue, so that the timeline words are not hidden by the
// catalogue's own (sound, open, event).
namespace resort_events {

using catalogue::EventRow;
using namespace ev;

namespace {

// The shutter over the safe head: frames 3 to 0 as it closes, 0 to 3 as it opens again.
Timeline shutter(const char* last, bool closing) {
    // Both directions share this opening and one sound. The callers differ only in the frame order
    // and the view left open at the end: 12safeDoorS_close after closing, 12safe after opening.
    Timeline t = {at(0, bandsIn()), at(0.5f, open("12safeHead")), at(1.5f, sound("CloseShutter"))};
    // Four frames one second apart, at 1.5, 2.5, 3.5 and 4.5. The times after the loop are written
    // out, not computed, so another frame count or spacing means moving them too.
    for (int k = 0; k < 4; ++k) {
        // Closing counts down, so k = 0 gives frame 3 and k = 3 gives frame 0; opening uses k as
        // it is.
        const int frame = closing ? 3 - k : k;
        t.push_back(at(1.5f + k, fade("12SafeShutter" + std::to_string(frame))));
    }
    // One second after the last frame at 4.5, so that frame has its full step before the view
    // replaces it.
    t.push_back(at(5.5f, open(last)));
    t.push_back(at(6.5f, bandsOut()));
    // Comes last, a second after the bands are sent out, the same spacing as most of the banded
    // rows below.
    t.push_back(at(7.5f, release()));
    return t;
}

// What the scale shows for a moment before it is ready again.
EventRow weighing(const std::string& name) {
    // The name serves twice, as the event's key and as the picture swapped in, so the two cannot
    // differ. After one second 23scale is opened again, with the release listed behind it at the
    // same time.
    return {name, {at(0, swap(name)), at(1, open("23scale")), at(1, release())}};
}

}  // namespace

// findEvent keeps pointers to these rows in its index, so the vector must not change once it has
// been built.
const std::vector<EventRow>& rows() {
    // A lambda called on the spot builds the table, because the weighing rows come from a loop
    // that a braced list cannot hold. It runs once, on the first call.
    static const std::vector<EventRow> rows = [] {
        // Names are keys used elsewhere: resortLocks starts 23clockDoorOpen, 23correctPass,
        // 23wrongPass, 23DoOther, 23Understand, 23DontUnderstand and 30gateOpen, so a rename must
        // be made in both places. Labels 2066 and 2082 are the labelTag values of the passcode and
        // message locks; the replies to a message clear 2082 and write on 2066. A row ending in
        // chain has no release of its own and leaves it to the row it names. Where a label is
        // cleared after a message, the time can follow from the message's number, as in
        // 23InputPasscode: 3 + 1.6 = 4.6.
        std::vector<EventRow> r = {
            // Room 1.
            {"10tableOpen",
             {at(0, bandsIn()), at(0.5f, fade("10tableIn")), at(0.5f, sound("KeyIn02")), at(1.5f, open("10tableOpen")),
              at(2.5f, bandsOut()), at(3.5f, release())}},
            {"Get11pole",
             {at(0, bandsIn()), at(0.5f, sound("TurnBolt")), at(0.5f, fade("11pole1")), at(1.5f, open("11poleOut")),
              at(1.5f, pickUp("_pole")), at(2.5f, bandsOut()), at(3.5f, release())}},
            {"12gear_Put", shutter("12safeDoorS_close", true)},
            {"12gear_Take", shutter("12safe", false)},
            {"12glass_0_Put", {at(0, open("12safeHead")), at(1, open("12safe")), at(1.1f, release())}},
            {"12gear_Set",
             {at(0, bandsIn()), at(0.5f, sound("PutInBatteryRemote")), at(0.5f, fade("12safeDoorS_openUpSet")),
              at(1.5f, swap("12safeDoorS_close")), at(1.5f, addPart("12safeSetGlass3")),
              at(1.5f, addPart("12safeDoorS_open")), at(1.5f, addPart("12safeDoorS_openSet")),
              at(2.5f, swap("12safeDoorS_close")), at(2.5f, addPart("12safeSetGlass3")),
              at(2.5f, sound("CloseDoor01")), at(3.5f, sound("TurnHandle02")), at(3.5f, fade("12safeHandle1")),
              at(4.5f, fade("12safeHandle2")), at(5.5f, open("12safeDoorL_open")), at(6.5f, bandsOut()),
              at(7.5f, release())}},
            {"13sideGetCapsel",
             {at(0, bandsIn()), at(0.5f, fade("13sideBallBar")), at(0.5f, sound("PullKey")), at(1.5f, fade("13side")),
              at(1.5f, pickUp("_capsel")), at(2.5f, bandsOut()), at(3.5f, release())}},
            {"13doorUnlockAndBreake",
             {at(0, bandsIn()), at(0.5f, fade("13doorUpKeyIn")), at(0.5f, sound("KeyIn02")),
              at(1.5f, fade("13doorUpKeyIn90")), at(1.5f, sound("UnLock4")), at(2.5f, open("13doorUpKeyIn90-cut")),
              at(2.5f, sound("Put_Metal03_b")), at(2.5f, pickUp("_keyRoomCut2")), at(3.5f, bandsOut()),
              at(4.5f, releaseText()), at(4.5f, release())}},
            {"13doorOpen",
             {at(0, bandsIn()), at(0.5f, fade("13door")), at(1.5f, fade("13doorOpen")), at(1.5f, sound("OpenDoor4")),
              at(2.5f, bandsOut()), at(2.5f, moveRoom("room23")), at(3.5f, release())}},
            {"13doorKeyTake",
             {at(0, bandsIn()), at(0.5f, fade("13doorUp2Prier")), at(0.5f, sound("PullKey")),
              at(1.5f, fade("13doorUp2Removed")), at(1.5f, pickUp("_keyRoomCut1")), at(2.5f, bandsOut()),
              at(3.5f, release())}},

            // Room 2.
            {"23clockDoorOpen",
             {at(0, bandsIn()), at(0.5f, fade("23clockDoor")), at(1.5f, open("23clockDoorOpen")),
              at(1.5f, sound("OpenDoor4_b")), at(2.5f, bandsOut()), at(3.5f, release())}},
            {"23clockGearRemove",
             {at(0, bandsIn()), at(0.5f, fade("23clockDoorOpenUpGear1")), at(0.5f, sound("PullKey")),
              at(1.5f, fade("23clockDoorOpenUpGear2")), at(1.5f, sound("TakeOut")),
              at(2.5f, fade("23clockDoorOpenUpGearNo")), at(2.5f, pickUp("_gear")), at(3.5f, bandsOut()),
              at(4.5f, release())}},

            // The radio talks through its display; each stage's events chain into the next.
            {"23InputPasscode",
             {at(0, labelText(2066, "To")), at(1, labelText(2066, "connect")), at(2, labelText(2066, "input")),
              at(3, labelText(2066, "passcode")), at(3, message("この無線機で助けを呼べそうだ", 1.6f)),
              at(4.6f, labelText(2066, "")), at(4.6f, release())}},
            {"23wrongPass",
             {at(0.5f, labelText(2066, "wrong")), at(0.5f, message("違うようだ。", 0.8f)), at(1, labelText(2066, "")),
              at(1, release())}},
            {"23DoOther",
             {at(1, labelText(2066, "Do")), at(2, labelText(2066, "Other")),
              at(2, message("まだやることがあるようだ", 0.8f)), at(3, labelText(2066, "")), at(3, release())}},
            {"23correctPass",
             {at(0.5f, labelText(2066, "correct")), at(1, labelText(2066, "")), at(1.5f, open("23radio"))}},
            {"23whatsWant",
             {at(0, labelText(2066, "What")), at(1, labelText(2066, "do you")), at(2, labelText(2066, "want ?")),
              at(2, message("助けを入力すればよさそうだ", 1.6f)), at(3.6f, labelText(2066, "")), at(3.6f, release())}},
            {"23DontUnderstand",
             {at(1, labelText(2082, "")), at(1, labelText(2066, "? ? ?")), at(2, chain("23whatsWant"))}},
            {"23Understand", {at(1, labelText(2082, "")), at(1, labelText(2066, "OK")), at(2, chain("23WaitOnTheBeach"))}},
            {"23WaitOnTheBeach",
             {at(0, labelText(2066, "W a i t")), at(0.7f, labelText(2066, "o n")), at(1.4f, labelText(2066, "t h e")),
              at(2.1f, labelText(2066, "b e a c h")), at(2.1f, message("SOSが受信されたようだ", 1.6f)),
              at(2.8f, labelText(2066, "")), at(3.5f, release())}},

            // Room 3: the gate opens and the ride out ends the game.
            {"30gateOpen",
             {at(0, bandsIn()), at(0.15f, sound("UnLockKey")), at(0.5f, fade("30gate")), at(1.5f, fade("30gateOpen")),
              at(1.5f, sound("OpenDoorMetal2")), at(2.5f, open("30ride")), at(2.5f, sound("bootsMoveRoom1")),
              at(3.5f, release()), at(3.5f, screen("KelEnd"))}},
        };
        // Each name becomes one row through weighing, so a new reading needs only its name here,
        // provided a picture of that name exists. Growing the vector at this point is harmless,
        // since no pointer to a row has been given out yet.
        for (const char* w : {"23scale5", "23scale10", "23scale40", "23scale55", "23scale85", "23scale120",
                              "23scale175", "23scale265", "23scale355", "23scale445", "23scaleGear"})
            r.push_back(weighing(w));
        // The finished list becomes the static one; from here on it is only read.
        return r;
    }();
    return rows;
}

}  // namespace resort_events

// Defined by its qualified name because the rows live outside namespace catalogue. That form needs
// the declaration from the header, and the return type must be qualified too, as it is looked up
// before the function's own scope applies.
const std::vector<catalogue::EventRow>& catalogue::resortEvents() { return resort_events::rows(); }
