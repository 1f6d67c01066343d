// Close-ups of room 0 (main views 00 to 03).
#include "escape/Catalogue.h"

namespace catalogue {

const std::vector<Entry>& room0Entries() {
    // Spots lead from one row to the next: 02bar to 02barCounter to 02box, and 02floor to
    // 02floorOperate. There p_bar.png sets the flag 02floorOpen and starts the room0Events row of
    // the same name, while the fallback is the DontOpen2 message. The _bar item tests the same
    // flag that hides 02_bar in main view 2.
    static const std::vector<Entry> rows = {
        // View 02: the bar and the help sign.
        view({"02bar"}, "", "bootsWalk_03",
             {spot("02barCounter", {0, 150, 500, 600}), spot("02floor", {550, 150, 750, 350})}),
        view({"02barCounter"}, "", "bootsWalk_03",
             {spot("02box", {350, 300, 500, 500}), spot("02barChairUp0", {0, 0, 250, 100}),
              spot("02barChairUp1", {250, 0, 500, 100}), spot("02barChairUp2", {500, 0, 750, 100})}),
        view({"02barChairUp0", "02barChairUp1", "02barChairUp2"}, "", "", {}),
        view({"02box"}, "", "bootsWalk_03", {spot("02boxOpen", kFull)}),
        view({"02floor"}, "", "bootsWalk_03", {spot("02floorOperate", kFull)}),
        action("02floorOperate", {{"p_bar.png", {setFlag("02floorOpen"), event("02floorOpen")}}},
               {event("DontOpen2")}),
        view({"02drum"}, "", "bootsWalk_03", {}),
        view({"02help"}, "", "bootsWalk_03", {item("_bar", {0, 300, 250, 500}).when(IfNot("_bar"))}),
    };
    return rows;
}

}  // namespace catalogue
