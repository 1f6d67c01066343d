#pragma once
#include <functional>
#include <string>
#include <vector>

class KelGame;

// The escape game's content as tables: the main views, the close-ups and item actions,
// the back table and the tap rules. KelGame interprets the rows; a new room is new rows.
namespace catalogue {

// A flag test on the store. want = true holds when any key is Yes (1); want = false
// holds when every key is No (0 or missing).
struct Test {
    std::vector<std::string> keys;
    bool want = true;
};
inline Test If(std::string key) { return {{std::move(key)}, true}; }
inline Test IfNot(std::string key) { return {{std::move(key)}, false}; }
inline Test IfAny(std::vector<std::string> keys) { return {std::move(keys), true}; }
inline Test IfNone(std::vector<std::string> keys) { return {std::move(keys), false}; }

// Corners in design units: the ruler frame on a main view, the 750 x 750 square on a close-up.
struct Box {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
inline constexpr Box kFull{0, 0, 750, 750};

// One thing a view draws, under its tests (all must hold).
struct Element {
    enum class Kind {
        Part,      // picture `name` (.png), child name `child`
        Spot,      // touch rectangle named `name` (the entry or rule a tap runs)
        Item,      // item `name`: part "<name>.png" named "p<name>" and a spot named `name`
        Fire,      // the looping fire of view 02
        BackOnly,  // arrows hidden, back button shown (views reached through doors)
        LoopSound, // effect `name` looping until sounds are stopped
        FirstOf,   // the first of `branches` whose tests hold is drawn
        Group,     // `branches` drawn together (a branch of FirstOf)
        Run,       // content code: puzzle panels and anything not expressible above
    };
    Kind kind = Kind::Part;
    std::string name;
    std::string child;
    Box box;
    std::vector<Test> tests;
    std::vector<Element> branches;
    std::function<void(KelGame&)> run;

    Element when(Test t) const {
        Element e = *this;
        e.tests.push_back(std::move(t));
        return e;
    }
};

Element part(std::string picture, std::string child = "");
Element spot(std::string name, Box box);
Element item(std::string key, Box box);
Element fire();
Element backOnly();
Element loopSound(std::string effect);
Element run(std::function<void(KelGame&)> fn);
// A branch of firstOf: its elements, drawn when every test holds.
Element branch(std::vector<Test> tests, std::vector<Element> elements);
Element otherwise(std::vector<Element> elements);
Element firstOf(std::vector<Element> branches);

// What an action does when its test matched (or did not).
struct Step {
    enum class Kind {
        UseUp,         // the selected item leaves the inventory
        SetFlag,       // key `a` = value
        Sound,         // effect `a` once
        Open,          // entry `a`
        Event,         // story event `a`
        EventRoutine,  // story event `a`, started through the routine form
        DontOpen,      // refusal picture `a` with sound `b`
        Run,           // content code
    };
    Kind kind;
    std::string a, b;
    int value = 1;
    std::function<void(KelGame&)> fn;
};
using Outcome = std::vector<Step>;

Step useUp();
Step setFlag(std::string key, int value = 1);
Step sound(std::string effect);
Step open(std::string entry);
Step event(std::string name);
Step eventRoutine(std::string name);
Step dontOpen(std::string picture, std::string effect);
Step runStep(std::function<void(KelGame&)> fn);

// Selected picture name -> outcome.
struct Case {
    std::string selected;
    Outcome then;
};

// One catalogue row. A close-up shows `picture` (empty: the name it was opened under),
// plays `sound` (under the first name only when plainOnly) and draws `elements`. An action
// compares "selectedParts" with `cases` in order and runs the first match, else `otherwise`.
struct Entry {
    std::vector<std::string> names;
    std::string picture;
    std::string sound;
    bool plainOnly = false;
    std::vector<Element> elements;
    bool isAction = false;
    std::vector<Case> cases;
    Outcome otherwise;
};

Entry view(std::vector<std::string> names, std::string picture, std::string sound, std::vector<Element> elements);
// The same, with the sound only under the plain (first) name.
Entry viewPlain(std::vector<std::string> names, std::string picture, std::string sound,
                std::vector<Element> elements);
Entry action(std::string name, std::vector<Case> cases, Outcome otherwise = {});

// Rows by room; Catalogue.cpp lists the rooms.
const std::vector<Entry>& room0Entries();
// Every room's rows; a new room adds its table here.
const std::vector<const std::vector<Entry>*>& roomTables();
const Entry* findEntry(const std::string& name);

// Main views: view number (room * 10 + direction) -> what it draws, in order.
struct MainView {
    int number;
    std::vector<Element> elements;
};
const std::vector<MainView>& mainViews();
const MainView* findMainView(int number);
const char* musicForRoom(int room);

// Back table: while a close-up is open, Back from any of `tags` opens `target`; an
// empty target leaves to the main view (after stopping every sound when stopSounds).
struct BackRow {
    std::vector<std::string> tags;
    std::string target;
    bool stopSounds = false;
};
const std::vector<BackRow>& backTable();
const BackRow* findBack(const std::string& lastTag);

// Spot names the dispatcher handles itself before the catalogue.
struct TapRule {
    enum class Kind {
        PickUp,      // the item, then CheckFlags
        PickUpOpen,  // the item, then entry `then`
        Camera,      // flag of the spot's name, photograph "p<name>" in photo mode
        GiveBack,    // item `item` returns silently, flag `flag` = 0, entry `then` reopens
    };
    std::string spot;
    Kind kind;
    std::string item;
    std::string flag;
    std::string then;
};
const std::vector<TapRule>& tapRules();
const TapRule* findTapRule(const std::string& spot);

// Story events by name; content fills them in as they are written.
struct EventRow {
    std::string name;
    std::function<void(KelGame&)> play;
};
const std::vector<EventRow>& events();
const EventRow* findEvent(const std::string& name);

}  // namespace catalogue
