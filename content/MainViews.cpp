// Parts and spots of every main view, in drawing order. Rectangles: spots.tsv, in the ruler frame.
#include "escape/Catalogue.h"

namespace catalogue {

// The list is built on the first call and lives until exit, so the row pointers that findMainView
// hands out stay valid. Numbers run 0 to 3, 10 to 13, 23 and 30; they identify a view and are not
// positions in the list.
const std::vector<MainView>& mainViews() {
    // Paired conditions on one flag exchange two states: with _woodLog unset view 1 has 01wood,
    // with it set 01woodCut. Both halves must test the same flag, or the two states would overlap
    // or leave a gap.
    static const std::vector<MainView> rows = {
        {0,
         {spot("00beach"), part("00_bird5").when(If("01stationEqOpen"))}},
        {1,
         {part("01_woodLog").when(IfNot("_woodLog")), spot("01wood").when(IfNot("_woodLog")),
          spot("01woodCut").when(If("_woodLog")), spot("01station"),
          spot("01shelf")}},
        {2,
         {part("02_help"), part("02_bar").when(IfNot("_bar")), spot("02fire"),
          fire().when(If("02MakeFired")), spot("02bar"), spot("02drum"),
          spot("02help")}},
        {3,
         {spot("03deck"),
          // The dug part shows the pit beside the rock, which stays moved.
          firstOf({branch({If("03sandDigged")}, {part("03_sandDigged"), spot("03rockMovedDigged")}),
                   branch({If("03rockMoved")}, {part("03_rockMoved"), spot("03rockMoved")}),
                   branch({If("03woodSet")}, {part("03_woodLog"), spot("03rockWood")}),
                   otherwise({spot("03rock")})})}},
        {10,
         {spot("10chairs"), spot("10box"),
          spot("10beach")}},
        {11,
         {spot("11vase"), spot("11frige"),
          part("11_stand").when(IfNot("_pole")), spot("11pole").when(IfNot("_pole")),
          spot("11poleOut").when(If("_pole"))}},
        {12,
         {spot("12safe").when(IfNot("12safeShutterOpen")),
          part("12_shutterOpen").when(If("12safeShutterOpen")),
          spot("12safeDoorS_close").when(If("12safeShutterOpen")),
          firstOf({branch({IfAny({"12glass_0_Put", "12glass_1_Put", "12glass_2_Put", "12glass_3_Put", "12glass_4_Put"})},
                          {part("12_glass")}),
                   branch({If("12gear_Put")}, {part("12_gear")})}),
          spot("12step"), spot("move30"),
          spot("12stone")}},
        {13,
         {part("13_stone"), spot("13side"),
          spot("13door").when(IfNot("13doorOpen")),
          spot("move23").when(If("13doorOpen")),
          spot("13doorUp2").when(If("13doorOpen")).when(IfNot("_keyRoomCut1")),
          spot("13table"), part("13_glass").when(IfNot("_glass"))}},
        {23,
         {backOnly(), spot("23clock"), spot("23desk"),
          spot("23tv"), spot("23table")}},
        {30, {backOnly(), spot("30hint"), spot("30gate")}},
    };
    return rows;
}

const MainView* findMainView(int number) {
    // The numbers have gaps, so the rows are searched rather than indexed; if a number were
    // entered twice, the earlier row would win.
    for (const MainView& v : mainViews())
        if (v.number == number) return &v;
    // A number without a row, such as 20, gives null, so callers must test the result.
    return nullptr;
}

// Every room other than 0, including a number that names no room, gets the second track, so the
// result is never null.
const char* musicForRoom(int room) { return room == 0 ? "KaloaBeach01_1m" : "BirdsAndBeach03"; }

}  // namespace catalogue
