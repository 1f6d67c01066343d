// Close-ups of room 1 (main views 10 to 13), one entry a row. Rectangles: spots.tsv.
#include "escape/Catalogue.h"

namespace catalogue {

namespace {

// Through the telescope only the picture changes: no spots, and Back returns to the beach.
Entry telescopeAction(std::string name, Outcome then) {
    // One outcome is copied into two cases, so both telescope pictures do the same thing. For
    // example, 10beachSeaOperate shows 10beach_sea whether p_telescopeB.png or p_telescopeA.png is
    // used. 10beachTreeOperate can't be built this way, because its outcome also depends on
    // 23radioClear, so it spells out its own four cases. A further telescope picture would have to
    // be added in both places.
    return action(std::move(name), {{"p_telescopeB.png", then}, {"p_telescopeA.png", then}});
}

// The index is not the glass number: index 3 holds the flag of glass 4. Glass 3 is left out
// because its case in 12safeHeadOperate sets 12safeShutterOpen as well, which these four don't.
// The same flag names are written out again in headGlass, in the 12safe view and in the GiveBack
// rows of tapRules, so a renamed flag must change in all of them, or a glass would be put in and
// never drawn or given back.
const char* const kWrongGlasses[] = {"12glass_0_Put", "12glass_1_Put", "12glass_2_Put", "12glass_4_Put"};

}  // namespace

// The two shared elements are built before the rows, whose initializer uses them. headGlass gives
// the safe head its state: with no glass or gear flag set it offers 12safeHeadOperate, and
// otherwise the part for what is in place. Using p_gear.png there sets 12gear_Put, 12gear_PutOnce
// and 12safeShutterOpen, so the next display offers 12safeHeadGear. Tapping that gives _gear back
// and sets 12gear_Put and 12safeShutterOpen to 0, but leaves 12gear_PutOnce, and from then on the
// glass cases can apply. Taps on 12safeHeadGlass0, 1, 2 and 4 have no row here; tapRules handles
// them.
const std::vector<Entry>& room1Entries() {
    // A glass in the safe head stays until it is tapped back out; the right glass stays for good.
    static const Element headGlass = firstOf({
        branch({If("12glass_0_Put")}, {part("12safeHeadGlass0"), spot("12safeHeadGlass0")}),
        branch({If("12glass_1_Put")}, {part("12safeHeadGlass1"), spot("12safeHeadGlass1")}),
        branch({If("12glass_2_Put")}, {part("12safeHeadGlass2"), spot("12safeHeadGlass2")}),
        // Glass 3 is drawn with glass 2's picture and has no way back out.
        branch({If("12glass_3_Put")}, {part("12safeHeadGlass2", "12safeHeadGlass3")}),
        branch({If("12glass_4_Put")}, {part("12safeHeadGlass4"), spot("12safeHeadGlass4")}),
        branch({If("12gear_Put")}, {part("12safeHeadGear"), spot("12safeHeadGear")}),
        otherwise({spot("12safeHeadOperate")}),
    });
    // What shows in the small door, shared by 12safeDoorS_close and 12safeDoorS_open so that the
    // two views agree. It covers glass 3 and the gear, the two things whose cases in
    // 12safeHeadOperate set 12safeShutterOpen. There is no otherwise branch, so with neither in
    // place nothing is drawn. Within this table the two flags are not set together, since
    // headGlass offers the operate spot only while the head is empty.
    static const Element doorSPart = firstOf({
        branch({If("12glass_3_Put")}, {part("12safeSetGlass3")}),
        branch({If("12gear_Put")}, {part("12safeSetGear")}),
    });
    // Progress lives in flags, and the rows read them to choose what to show. A closed and an open
    // spot test the same flag with IfNot and If, so just one of them is there: 10table offers
    // 10tableOperate until p_driver.png sets 10tableOpen, and the spot 10tableOpen after that. An
    // item tests its own name, so it disappears once that flag is set. Where one picture has
    // several cases, the conditional one stands first: in 10beachTreeOperate the
    // IfNot("23radioClear") cases precede the plain ones, giving 10beach_flag_sos before the radio
    // is solved and 10beach_flag_202 afterwards.
    static const std::vector<Entry> rows = {
        // View 10: the deck chairs, the window onto the beach, the dial chest.
        view({"10chairs"}, "", "bootsWalk_03", {spot("10beach"), spot("10sidebox"), spot("10table")}),
        view({"10beach"}, "", "",
             {spot("10beachSeaOperate"), spot("10beachTreeOperate"), spot("10beachOperate"),
              spot("10beachFlowerOperate"), spot("10beachBirdOperate")}),
        telescopeAction("10beachSeaOperate", {showPicture("10beach_sea")}),
        action("10beachTreeOperate",
               {{"p_telescopeB.png", {showPicture("10beach_flag_sos")}, {IfNot("23radioClear")}},
                {"p_telescopeA.png", {showPicture("10beach_flag_sos")}, {IfNot("23radioClear")}},
                {"p_telescopeB.png", {showPicture("10beach_flag_202")}},
                {"p_telescopeA.png", {showPicture("10beach_flag_202")}}}),
        telescopeAction("10beachOperate", {setFlag("10watchBeachUp"), showPicture("10beachUp")}),
        telescopeAction("10beachFlowerOperate", {showPicture("10beach_flower")}),
        telescopeAction("10beachBirdOperate", {showPicture("10beach_birds")}),
        view({"10sidebox"}, "", "bootsWalk_03", {item("_ball4").when(IfNot("_ball4"))}),
        view({"10table"}, "", "bootsWalk_03",
             {spot("10tableOperate").when(IfNot("10tableOpen")), spot("10tableOpen").when(If("10tableOpen"))}),
        action("10tableOperate", {{"p_driver.png", {setFlag("10tableOpen"), event("10tableOpen")}}},
               {dontOpen("10tableDont", "DontOpen05")}),
        view({"10tableOpen"}, "", "OpenDoorLocker", {item("_plier").when(IfNot("_plier"))}),
        view({"10box"}, "", "bootsWalk_03",
             {spot("ver5").when(IfNot("10boxOpen")), spot("10boxOpen").when(If("10boxOpen"))}),
        view({"ver5"}, "", "", {lockPanel("ver5")}),
        view({"10boxOpen"}, "", "OpenBox0", {item("_keyRoom").when(IfNot("_keyRoom"))}),

        // View 11: the vase, the fridge, the pole on its stand.
        view({"11vase"}, "", "bootsWalk_03", {camera("11vase").when(IfNot("11vase"))}),
        view({"11frige"}, "", "bootsWalk_03",
             {spot("hor3_5andNum").when(IfNot("11frigeOpen")), spot("11frigeOpen").when(If("11frigeOpen"))}),
        view({"hor3_5andNum"}, "", "", {lockPanel("hor3_5andNum")}),
        view({"11frigeOpen"}, "", "OpenFreezer", {item("_pet").when(IfNot("_pet"))}),
        view({"11pole"}, "", "bootsWalk_03", {spot("11poleOperate")}),
        action("11poleOperate", {{"p_driver.png", {event("Get11pole")}}}),
        view({"11poleOut"}, "", "bootsWalk_03", {}),

        // View 12: the safe, the steps, the stone with four slots.
        view({"12safe"}, "", "bootsWalk_03",
             {firstOf({branch({If("12glass_0_Put")}, {part("12safeSetGlass0")}),
                       branch({If("12glass_1_Put")}, {part("12safeSetGlass1")}),
                       branch({If("12glass_2_Put")}, {part("12safeSetGlass2")}),
                       branch({If("12glass_4_Put")}, {part("12safeSetGlass4")})}),
              spot("12safeHead"), spot("DontOpen2")}),
        view({"12safeHead"}, "", "", {headGlass}),
        action("12safeHeadGear", {},
               {giveBack("_gear"), setFlag("12gear_Put", 0), setFlag("12safeShutterOpen", 0), sound("Put_Metal03"),
                event("12gear_Take")}),
        // Glasses count only once the gear has shown how the head works.
        action("12safeHeadOperate",
               {{"p_glass.png", {useUp(), setFlag(kWrongGlasses[0]), sound("Put_Glass03"), event("12glass_0_Put")},
                 {If("12gear_PutOnce")}},
                {"p_glass_1.png", {useUp(), setFlag(kWrongGlasses[1]), sound("Put_Glass03"), event("12glass_0_Put")},
                 {If("12gear_PutOnce")}},
                {"p_glass_2.png", {useUp(), setFlag(kWrongGlasses[2]), sound("Put_Glass03"), event("12glass_0_Put")},
                 {If("12gear_PutOnce")}},
                {"p_glass_4.png", {useUp(), setFlag(kWrongGlasses[3]), sound("Put_Glass03"), event("12glass_0_Put")},
                 {If("12gear_PutOnce")}},
                {"p_glass_3.png",
                 {useUp(), setFlag("12glass_3_Put"), setFlag("12safeShutterOpen"), soundAfter(0.5f, "Put_Glass03"),
                  event("12gear_Put")},
                 {If("12gear_PutOnce")}},
                {"p_gear.png",
                 {useUp(), setFlag("12gear_Put"), setFlag("12gear_PutOnce"), setFlag("12safeShutterOpen"),
                  soundAfter(0.5f, "Put_Metal03"), event("12gear_Put")}}}),
        view({"12safeDoorS_close"}, "", "",
             {doorSPart, spot("12safeHead").when(IfNot("12gear_Set")),
              spot("12safeDoorS_open").when(IfNot("12gear_Set")), spot("12safeDoorL_open").when(If("12gear_Set"))}),
        view({"12safeDoorS_open"}, "12safeDoorS_close", "OpenDoorMetal1",
             {part("12safeDoorS_open"), doorSPart, spot("12safeDoorS_openUp")}),
        view({"12safeDoorS_openUp"}, "", "", {spot("12safeDoorS_openUpOperate")}),
        action("12safeDoorS_openUpOperate",
               {{"p_gear.png", {useUp(), setFlag("12gear_Set"), event("12gear_Set")}}}),
        view({"12safeDoorL_open"}, "", "OpenDoorMetal2", {item("_lenzB").when(IfNot("_lenzB"))}),
        view({"12step"}, "", "bootsWalk_03", {spot("move30"), spot("12stepUp")}),
        view({"12stepUp"}, "", "", {spot("12stepUpOpen")}),
        view({"12stepUpOpen"}, "", "OpenDoorStone02", {item("_ball1").when(IfNot("_ball1"))}),
        view({"12stone"}, "", "bootsWalk_03",
             {keyedParts("12st%d%d", "12st%d", "12stU%d", 4), spot("12stoneUp").when(IfNot("12stoneOpen")),
              spot("12stoneOpen").when(If("12stoneOpen"))}),
        view({"12stoneUp"}, "", "", {lockPanel("12stoneUp")}),
        view({"12stoneOpen"}, "", "OpenDoorStone02",
             {keyedParts("12st%d%d", "12st%d", "12stU%d", 4), item("_driver").when(IfNot("_driver"))}),

        // View 13: the side shelf with the capsule, the door, the table with the glass.
        view({"13side"}, "", "bootsWalk_03",
             {part("13side_capsel").when(IfNot("_capsel")), spot("13sideOperate").when(IfNot("_capsel"))}),
        action("13sideOperate",
               {{"p_pole.png", {event("13sideGetCapsel")}},
                {"p_poleA.png", {event("13sideGetCapsel")}},
                {"p_pole_set.png", {event("13sideGetCapsel")}}},
               {shortMessage("届かない")}),
        view({"13door"}, "", "bootsWalk_03", {spot("13doorUp")}),
        view({"13doorUp"}, "", "", {spot("13doorUpOperate")}),
        action("13doorUpOperate",
               {{"p_keyRoom.png", {useUp(), setFlag("13doorOpen"), event("13doorUnlockAndBreake")}}},
               {event("DontOpen")}),
        // The key broke in the lock: the only way on is through the door.
        view({"13doorUpKeyIn90-cut"}, "", "", {hideBack(), says("折れてしまった"), spot("13doorOpen")}),
        forward("13doorOpen"),
        view({"13doorUp2"}, "", "", {spot("13doorUp2Operate")}),
        action("13doorUp2Operate", {{"p_plier.png", {event("13doorKeyTake")}}},
               {shortMessage("折れたカギが取れない")}),
        view({"13table"}, "", "bootsWalk_03", {item("_glass").when(IfNot("_glass"))}),
    };
    // The table is built on the first call and is const, so references and pointers to its entries
    // stay good until the program exits.
    return rows;
}

}  // namespace catalogue
