// Close-ups of room 2 (main view 23: the clock, the desk with the radio, the television,
// the table with the scale), one entry a row. Rectangles: spots.tsv.
#include "escape/Catalogue.h"

namespace catalogue {

namespace {

// What the scale shows for each item: the sound of setting it down, the flag a key
// weighing sets, the event showing the weight.
struct Weighing {
    const char* picture;
    const char* sound;
    const char* flag;
    const char* event;
};
const Weighing kWeighings[] = {
    {"p_gear.png", "Put_Metal03", nullptr, "23scaleGear"},
    {"p_keyRoomCut2.png", "Put_Metal03_b", "23scaleKey2", "23scale5"},
    {"p_keyRoomCut1.png", "Put_Metal03_b", "23scaleKey1", "23scale10"},
    {"p_driver.png", "Put_Object08_b", nullptr, "23scale40"},
    {"p_plier.png", "Put_Object08_b", "23scalePlier", "23scale55"},
    {"p_glass.png", "Put_Glass03", "23scaleGlass", "23scale85"},
    {"p_lenzA.png", "SetPiece", nullptr, "23scale120"},
    {"p_glass_1.png", "Put_Glass03", nullptr, "23scale175"},
    {"p_glass_2.png", "Put_Glass03", nullptr, "23scale265"},
    {"p_glass_3.png", "Put_Glass03", nullptr, "23scale355"},
    {"p_glass_4.png", "Put_Glass03", nullptr, "23scale445"},
};

std::vector<Case> weighings() {
    std::vector<Case> cases;
    for (const Weighing& w : kWeighings) {
        Outcome then = {sound(w.sound)};
        if (w.flag) then.push_back(setFlag(w.flag));
        then.push_back(event(w.event));
        if (w.flag) then.push_back(checkFlags());
        cases.push_back({w.picture, then});
    }
    return cases;
}

}  // namespace

const std::vector<Entry>& room2Entries() {
    static const std::vector<Entry> rows = {
        view({"23clock"}, "", "bootsWalk_03",
             {spot("23clockUp").when(IfNot("23clockDoorOpen")), spot("23clockDoor").when(IfNot("23clockDoorOpen")),
              spot("23clockDoorOpen").when(If("23clockDoorOpen")), hands("23clock_", "clock_center", 375, 590, 0.35f)}),
        view({"23clockUp"}, "", "", {hands("23clockUp_", "23clockUp_center", 390, 450, 1), lockPanel("23clockUp")}),
        view({"23clockDoor"}, "", "", {spot("DontOpen")}),
        view({"23clockDoorOpen"}, "", "OpenDoor5",
             {spot("23clockDoorOpenUpGear").when(IfNot("_gear")), part("23clockDoorOpenGear").when(IfNot("_gear"))}),
        view({"23clockDoorOpenUpGear"}, "", "", {spot("23clockDoorOpenUpGearOperate")}),
        action("23clockDoorOpenUpGearOperate", {{"p_plier.png", {event("23clockGearRemove")}}}),
        view({"23desk"}, "", "bootsWalk_03", {spot("23radio"), spot("23deskbox")}),
        // The radio picks its stage as it opens: the passcode, then the message, then it only talks.
        view({"23radio"}, "", "",
             {label(2066, "SAM_5C_27TRG_.TTF", 120, 375, 400), label(2082, "Sam_reverse-Regular.ttf", 120, 375, 400),
              firstOf({branch({IfNot("23radioClear")}, {lockPanel("23radioPasscode"), startEvent("23InputPasscode")}),
                       branch({IfNot("23inputSOS")}, {lockPanel("23radioMessage"), startEvent("23whatsWant")}),
                       otherwise({startEvent("23WaitOnTheBeach", 0.5f)})})}),
        view({"23deskbox"}, "", "", {spot("23deskboxMove")}),
        view({"23deskboxMove"}, "", "MoveObject01", {item("_ball2").when(IfNot("_ball2"))}),
        view({"23tv"}, "", "bootsWalk_03", {spot("23tvOn-")}),
        view({"23tvOn-"}, "23tvOn", "OnSwitch01", {camera("23tvOn").when(IfNot("23tvOn"))}),
        view({"23table"}, "", "bootsWalk_03", {spot("23tableMove"), spot("23scale")}),
        view({"23tableMove"}, "", "MoveObject01", {spot("23scale"), item("_ball3").when(IfNot("_ball3"))}),
        view({"23scale"}, "", "", {spot("23scaleOperate")}),
        action("23scaleOperate", weighings()),
    };
    return rows;
}

}  // namespace catalogue
