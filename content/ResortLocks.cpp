// The locks of rooms 1 to 3, one row each. Button rectangles: spots.tsv under the lock's view.
#include "escape/Catalogue.h"

namespace catalogue {

using namespace locks;

namespace {
// Letters of the gate's wheels: a fresh wheel shows the first, the last wraps to it.
constexpr const char* kGateLetters = "ATMLEPYKNHSBWX";
// The radio's keypad, upper row then lower row.
constexpr const char* kRadioKeys = "ab01234cd56789";
}  // namespace

const std::vector<Lock>& resortLocks() {
    static const std::vector<Lock> rows = {
        // The dial chest by the deck chairs: five shelves of 0 to 3 shells.
        row({.view = "ver5", .firstTag = 2030, .count = 5, .enterTag = 2035, .slots = Slots::DigitDial, .base = 10,
             .top = 3, .draw = Draw::Part, .partFormat = "ver5_sh%d%d", .childFormat = "ver5_sh%d",
             .pressSound = "button57", .enterSound = "button57", .enterFlash = "ver5_ent", .answer = {1, 2, 3, 2, 3},
             .setsFlags = {"10boxOpen"}, .result = Result::Routine, .first = "10box", .second = "10boxOpen"}),
        // The fridge's wheels, once the key weighings have been made.
        row({.view = "hor3_5andNum", .firstTag = 2036, .count = 3, .enterTag = 2042, .slots = Slots::DigitDial,
             .base = 15, .top = 9, .draw = Draw::Label, .labelTag = 2039, .font = "HelveticaNeueUltraLight.ttf",
             .fontSize = 200, .labelX = 145, .labelDx = 205, .labelY = 380, .pressSound = "button57",
             .enterSound = "button57", .enterFlash = "hor3_5andNumEnt", .answer = {1, 9, 8},
             .prerequisite = "23scaleAll", .setsFlags = {"11frigeOpen"}, .result = Result::Routine,
             .first = "11frige", .second = "11frigeOpen", .removes = {"_keyRoomCut2", "_keyRoomCut1"}}),
        // The stone's four ball slots: no enter button, the arrangement opens it.
        row({.view = "12stoneUp", .input = Input::Slots, .firstTag = 2043, .count = 4, .top = 4, .draw = Draw::Part,
             .partFormat = "12stU%d%d", .childFormat = "12stU%d", .pressSound = "Put_Object05",
             .answer = {3, 2, 4, 1}, .setsFlags = {"12stoneOpen"}, .result = Result::Routine, .first = "12stone",
             .second = "12stoneOpen", .removes = {"11vase"}, .keyFormat = "12stU%d", .itemFormat = "_ball%d",
             .takeSound = "Put_Object04"}),
        // The clock's hands: eight positions each, kept in the store.
        row({.view = "23clockUp", .firstTag = 2047, .count = 3, .enterTag = 2050, .slots = Slots::DigitDial,
             .base = 18, .top = 7, .draw = Draw::Hands, .pressSound = "moveClock%d", .pressFlash = "23clock_push",
             .enterSound = "PushElvBtn", .enterFlash = "23clock_pushEnt", .answer = {5, 3, 1},
             .prerequisite = "watchMemoB", .setsFlags = {"23clockDoorOpen"}, .event = "23clockDoorOpen",
             .resultDelay = 0.11f, .removes = {"23tvOn", "_memoB_open"}, .keyFormat = "d23[%d]",
             .children = {"23clockUp_h", "23clockUp_m", "23clockUp_s"}}),
        // The radio: four characters connect it once the beach has been watched...
        row({.view = "23radioPasscode", .input = Input::Keypad, .firstTag = 2051, .count = 14,
             .slots = Slots::PassInput, .labelTag = 2066, .pressSound = "TouchTablet02",
             .prerequisite = "10watchBeachUp", .setsFlags = {"23radioClear"}, .event = "23correctPass",
             .clearOnOpen = true, .keys = kRadioKeys, .textAnswer = "a370", .wrongEvent = "23wrongPass",
             .earlyEvent = "23DoOther"}),
        // ... then three characters say what is wanted.
        row({.view = "23radioMessage", .input = Input::Keypad, .firstTag = 2067, .count = 14,
             .slots = Slots::SosInput, .labelTag = 2082, .pressSound = "TouchTablet02", .setsFlags = {"23inputSOS"},
             .event = "23Understand", .clearOnOpen = true, .keys = kRadioKeys,
             .textAnswer = "202", .wrongEvent = "23DontUnderstand"}),
        // The letter wheels at the gate.
        row({.view = "hor4_al", .firstTag = 2083, .count = 4, .enterTag = 2091, .slots = Slots::LetterIndex,
             .top = 13, .draw = Draw::Label, .labelTag = 2087, .font = "HelveticaNeueUltraLight.ttf",
             .fontSize = 140, .labelX = 140, .labelDx = 157.5f, .labelY = 480, .symbols = kGateLetters,
             .pressSound = "button57", .enterSound = "button57", .enterFlash = "commonEnt", .answer = {0, 8, 4, 12},
             .prerequisite = "23radioClear", .setsFlags = {"30gateOpen"}, .event = "30gateOpen"}),
    };
    return rows;
}

}  // namespace catalogue
