// Close-ups of room 3 (main view 30: the hint board and the gate). Rectangles: spots.tsv.
#include "escape/Catalogue.h"

namespace catalogue {

const std::vector<Entry>& room3Entries() {
    static const std::vector<Entry> rows = {
        view({"30hint"}, "", "bootsWalk_03", {}),
        view({"30gate"}, "", "bootsWalk_03",
             {spot("DontOpen").when(IfNot("30gateOpen")), spot("30equip").when(IfNot("30gateOpen")),
              spot("30gateOpen").when(If("30gateOpen"))}),
        forward("30gateOpen"),
        view({"30equip"}, "", "bootsWalk_03", {spot("30equipOpen")}),
        view({"30equipOpen"}, "", "OpenDoorMetal1", {spot("hor4_al")}),
        view({"hor4_al"}, "hor4", "", {lockPanel("hor4_al")}),
        // Shown by the gate event just before the ending replaces the game.
        view({"30ride"}, "", "", {}),
    };
    return rows;
}

}  // namespace catalogue
