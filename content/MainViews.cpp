// Parts and spots of every main view, in drawing order. Rectangles are in the ruler frame.
#include "escape/Catalogue.h"

namespace catalogue {

const std::vector<MainView>& mainViews() {
    static const std::vector<MainView> rows = {
        {0,
         {spot("00beach", {0, 300, 750, 550}), part("00_bird5").when(If("01stationEqOpen"))}},
        {1,
         {part("01_woodLog").when(IfNot("_woodLog")), spot("01wood", {0, 350, 200, 500}).when(IfNot("_woodLog")),
          spot("01woodCut", {0, 350, 200, 500}).when(If("_woodLog")), spot("01station", {200, 300, 600, 600}),
          spot("01shelf", {600, 350, 750, 500})}},
        {2,
         {part("02_help"), part("02_bar").when(IfNot("_bar")), spot("02fire", {0, 350, 150, 550}),
          fire().when(If("02MakeFired")), spot("02bar", {150, 350, 600, 650}), spot("02drum", {600, 350, 750, 550}),
          spot("02help", {0, 0, 750, 350})}},
        {3,
         {spot("03deck", {0, 350, 450, 550}),
          // Digging happens beside the moved rock, so the rock stays moved in the picture.
          firstOf({branch({If("03sandDigged")}, {part("03_rockMoved"), spot("03rockMovedDigged", {500, 350, 700, 500})}),
                   branch({If("03rockMoved")}, {part("03_rockMoved"), spot("03rockMoved", {500, 350, 700, 500})}),
                   branch({If("03woodSet")}, {part("03_woodLog"), spot("03rockWood", {500, 350, 700, 500})}),
                   otherwise({spot("03rock", {500, 350, 700, 500})})})}},
        {10,
         {spot("10chairs", {0, 200, 500, 450}), spot("10box", {500, 200, 750, 450}),
          spot("10beach", {0, 450, 750, 600})}},
        {11,
         {spot("11vase", {0, 150, 200, 500}), spot("11frige", {200, 150, 400, 500}),
          part("11_stand").when(IfNot("_pole")), spot("11pole", {500, 150, 650, 500}).when(IfNot("_pole")),
          spot("11poleOut", {500, 150, 650, 500}).when(If("_pole"))}},
        {12,
         {spot("12safe", {150, 200, 300, 500}).when(IfNot("12safeShutterOpen")),
          part("12_shutterOpen").when(If("12safeShutterOpen")),
          spot("12safeDoorS_close", {150, 200, 300, 500}).when(If("12safeShutterOpen")),
          firstOf({branch({IfAny({"12glass_0_Put", "12glass_1_Put", "12glass_2_Put", "12glass_3_Put", "12glass_4_Put"})},
                          {part("12_glass")}),
                   branch({If("12gear_Put")}, {part("12_gear")})}),
          spot("12step", {300, 200, 650, 350}), spot("move30", {300, 350, 650, 600}),
          spot("12stone", {650, 200, 750, 500})}},
        {13,
         {part("13_stone"), spot("13side", {0, 150, 200, 500}),
          spot("13door", {200, 250, 500, 550}).when(IfNot("13doorOpen")),
          spot("move23", {200, 250, 450, 550}).when(If("13doorOpen")),
          spot("13doorUp2", {450, 250, 600, 550}).when(If("13doorOpen")).when(IfNot("_keyRoomCut1")),
          spot("13table", {600, 200, 750, 500}), part("13_glass").when(IfNot("_glass"))}},
        {23,
         {backOnly(), spot("23clock", {0, 250, 150, 550}), spot("23desk", {150, 250, 400, 550}),
          spot("23tv", {400, 250, 600, 500}), spot("23table", {600, 100, 750, 500})}},
        {30, {backOnly(), spot("30hint", {0, 150, 230, 300}), spot("30gate", {230, 250, 650, 600})}},
    };
    return rows;
}

const MainView* findMainView(int number) {
    for (const MainView& v : mainViews())
        if (v.number == number) return &v;
    return nullptr;
}

const char* musicForRoom(int room) { return room == 0 ? "KaloaBeach01_1m" : "BirdsAndBeach03"; }

}  // namespace catalogue
