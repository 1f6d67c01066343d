// The locks of room 0, one row each. Button rectangles: spots.tsv under the lock's view.
#include "escape/Catalogue.h"

// A row names only the fields its lock uses; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace catalogue {

using namespace locks;

const std::vector<Lock>& room0Locks() {
    static const std::vector<Lock> rows = {
        // The box in the water: four of six buttons, in order.
        row({.view = "var6", .input = Input::Digits, .firstTag = 2003, .count = 6, .enterTag = 2009,
             .slots = Slots::Code, .pressSound = "button57", .pressFlash = "var6_", .enterSound = "button57",
             .enterFlash = "var6_ent", .answer = {1, 2, 4, 6}, .prerequisite = "watchMemoA_omote",
             .setsFlags = {"00boxOpen"}, .result = Result::Routine, .first = "00box1", .second = "00boxOpen",
             .removes = {"01woodMark"}, .clearOnOpen = true, .clearAfterEnter = true}),
        // The station's number wheels.
        row({.view = "hor3_numWithMark", .firstTag = 2010, .count = 3, .enterTag = 2016, .slots = Slots::DigitDial,
             .base = 0, .top = 9, .draw = Draw::Label, .labelTag = 2013, .font = "HelveticaNeueUltraLight.ttf",
             .fontSize = 250, .labelX = 170, .labelDx = 210, .labelY = 400, .pressSound = "button57",
             .enterSound = "button57", .enterFlash = "hor3_5andNumEnt", .answer = {5, 3, 2},
             .prerequisite = "_boxCover", .setsFlags = {"01stationUnlock"}, .event = "01stationOpen"}),
        // The shelf's direction dials.
        row({.view = "hor3", .firstTag = 2017, .count = 3, .enterTag = 2020, .slots = Slots::DirDial, .base = 0,
             .top = 2, .draw = Draw::Part, .partFormat = "hor3_dir%d%d", .childFormat = "hor3_dir%d",
             .pressSound = "button57", .enterSound = "button57", .enterFlash = "commonEnt", .answer = {1, 1, 2},
             .setsFlags = {"01shelfUnlock"}, .event = "01shelfPencilDrop"}),
        // The box on the bar counter, once its button is fitted.
        row({.view = "02boxUpSet", .firstTag = 2021, .count = 3, .enterTag = 2024, .slots = Slots::DigitDial,
             .base = 3, .top = 5, .draw = Draw::Part, .partFormat = "02box%d%d", .childFormat = "02box%d",
             .pressSound = "PushElvBtn", .pressFlash = "02boxUpPush", .enterSound = "PushElvBtn",
             .enterFlash = "02boxUpPushEnt", .answer = {3, 1, 4}, .setsFlags = {"02boxUnLock"},
             .result = Result::Routine, .first = "02boxUpOpen"}),
        // The deck shelf's shape dials.
        row({.view = "hor4", .firstTag = 2025, .count = 4, .enterTag = 2029, .slots = Slots::DigitDial, .base = 6,
             .top = 4, .draw = Draw::Part, .partFormat = "hor4_sz%d%d", .childFormat = "hor4_sz%d",
             .pressSound = "button57", .enterSound = "button57", .enterFlash = "commonEnt", .answer = {3, 1, 2, 4},
             .prerequisite = "_memoA_Ura1", .setsFlags = {"03shelfOpen"}, .result = Result::Routine,
             .first = "03shelf", .second = "03shelfOpen",
             .removes = {"00grass1", "_pencil", "_memoA_Ura1", "_waterGlass"}}),
    };
    return rows;
}

}  // namespace catalogue
