#pragma once
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "escape/LockTable.h"
#include "escape/Timeline.h"

class KelGame;

// The escape game's content as tables: the main views, the close-ups and item actions,
// the back table and the tap rules. KelGame interprets the rows; a new room is new rows.
// Every field of a row type has an initialiser, so a row names only the fields it uses.
namespace catalogue {

// A flag test on the store. want = true holds when any key is Yes (1); want = false
// holds when every key is No (0 or missing).
struct Test {
    std::vector<std::string> keys{};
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

// Every rectangle of the game is one row of assets/rooms/spots.tsv: the view it lies on
// (two digits for a main view, the picture name for a close-up, the lock's view for its
// buttons), the spot's name (or a button's tag) and the corners.
struct SpotRect {
    std::string view{}, spot{};
    Box box{};
    int line = 0;
};
// The rows of a spots file; a bad row is left out and reported in `problems`.
std::vector<SpotRect> readSpots(const std::string& path, std::vector<std::string>* problems = nullptr);
// The game's table, read once from the resources ("spots.tsv").
const std::vector<SpotRect>& spotTable();
const SpotRect* findSpot(const std::string& view, const std::string& spot);

// One thing a view draws, under its tests (all must hold).
struct Element {
    enum class Kind {
        Part,      // picture `name` (.png), child name `child`
        Spot,      // touch rectangle named `name` (the entry or rule a tap runs)
        Item,      // item `name`: part "<name>.png" named "p<name>" and a spot named `name`
        Camera,    // part "p_camera" and the camera spot `name`
        Lock,      // the buttons, parts and labels of the lock shown by view `name`
        Particle,  // particle file `name` at `at` with `scale`, z `z`, above the picture
        Fire,      // the looping fire of view 02
        BackOnly,  // arrows hidden, back button shown (views reached through doors)
        LoopSound, // effect `name` looping until sounds are stopped
        FirstOf,   // the first of `branches` whose tests hold is drawn
        Group,     // `branches` drawn together (a branch of FirstOf)
        Hands,       // clock hands: pictures "clock_h/m/s" named `name` + h/m/s and the centre named
                     // `child`, at `at` with `scale`, turned to 45 degrees x the store key `format` % i
        KeyedParts,  // `count` parts: picture `name` % (i, value of store key `format` % i), child `child` % i
        HideBack,    // the Back button hidden: the only way on is a spot
        Says,        // message `name` in the message box, kept until it is tapped away
        Label,       // an empty text label, tag `z`, font `name` at size `scale`, centred on `at`
        StartEvent,  // story event `name` after `delay` seconds, the event lock held meanwhile
        Run,       // content code: puzzle panels and anything not expressible above
    };
    Kind kind = Kind::Part;
    std::string name{};
    std::string child{};
    std::string format{};
    Box at{};  // a particle's point in x1, y1
    float scale = 1;
    int z = 0;
    int count = 0;
    float delay = 0;
    std::vector<Test> tests{};
    std::vector<Element> branches{};
    std::function<void(KelGame&)> run;
    std::source_location where{};

    Element when(Test t) const {
        Element e = *this;
        e.tests.push_back(std::move(t));
        return e;
    }
};

using Where = std::source_location;
Element part(std::string picture, std::string child = "", Where w = Where::current());
// A spot's rectangle is the spot table's row for the view it is drawn on and its name.
Element spot(std::string name, Where w = Where::current());
Element item(std::string key, Where w = Where::current());
Element camera(std::string name, Where w = Where::current());
Element lockPanel(std::string view, Where w = Where::current());
Element particle(std::string file, float x, float y, float scale, int z, Where w = Where::current());
Element fire();
Element backOnly();
Element loopSound(std::string effect, Where w = Where::current());
Element hands(std::string childPrefix, std::string centreChild, float x, float y, float scale,
              std::string keyFormat = "d23[%d]", Where w = Where::current());
Element keyedParts(std::string pictureFormat, std::string childFormat, std::string keyFormat, int count,
                   Where w = Where::current());
Element hideBack();
Element says(std::string text, Where w = Where::current());
Element label(int tag, std::string font, float size, float x, float y, Where w = Where::current());
Element startEvent(std::string event, float delay = 0, Where w = Where::current());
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
        Routine,       // playEventRoutine(a) or playEventRoutine(a, b)
        DontOpen,      // refusal picture `a` with sound `b`
        SetDials,      // every value of the lock shown by view `a` = value
        Wait,          // event lock for `value` ms, then entry `a` (the lock released)
        SoundAfter,    // effect `a` after `value` ms
        GiveBack,      // item `a` back into the bar silently; with the bar full the outcome stops here
        ShowPicture,   // the close-up's picture becomes `a` (its spots go with the old one)
        Message,       // short message `a`
        CheckFlags,    // flags that follow from others are brought up to date
        Run,           // content code
    };
    Kind kind{};
    std::string a{}, b{};
    int value = 1;
    std::function<void(KelGame&)> fn;
    Where where{};
};
using Outcome = std::vector<Step>;

Step useUp(Where w = Where::current());
Step setFlag(std::string key, int value = 1, Where w = Where::current());
Step sound(std::string effect, Where w = Where::current());
Step open(std::string entry, Where w = Where::current());
Step event(std::string name, Where w = Where::current());
Step eventRoutine(std::string name, Where w = Where::current());
Step routine(std::string first, std::string second = "", Where w = Where::current());
Step dontOpen(std::string picture, std::string effect, Where w = Where::current());
Step setDials(std::string lockView, int value, Where w = Where::current());
Step waitThenOpen(float seconds, std::string entry, Where w = Where::current());
Step soundAfter(float seconds, std::string effect, Where w = Where::current());
Step giveBack(std::string item, Where w = Where::current());
Step showPicture(std::string picture, Where w = Where::current());
Step shortMessage(std::string text, Where w = Where::current());
Step checkFlags(Where w = Where::current());
Step runStep(std::function<void(KelGame&)> fn);

// Selected picture name -> outcome.
struct Case {
    std::string selected{};
    Outcome then{};
    std::vector<Test> only{};  // the case counts only while these hold
};

// One catalogue row. A close-up shows `picture` (empty: the name it was opened under),
// plays `sound` (under the first name only when plainOnly) and draws `elements`. An action
// compares "selectedParts" with `cases` in order and runs the first match, else `otherwise`.
struct Entry {
    std::vector<std::string> names{};
    std::string picture{};
    std::string sound{};
    bool plainOnly = false;
    std::vector<Element> elements{};
    bool isAction = false;
    std::vector<Case> cases{};
    Outcome otherwise{};
    bool isForward = false;  // only starts the event of its own name
    Where where{};

    // The picture it shows when opened under `name`.
    const std::string& pictureFor(const std::string& name) const { return picture.empty() ? name : picture; }
};

Entry view(std::vector<std::string> names, std::string picture, std::string sound, std::vector<Element> elements,
           Where w = Where::current());
// The same, with the sound only under the plain (first) name.
Entry viewPlain(std::vector<std::string> names, std::string picture, std::string sound,
                std::vector<Element> elements, Where w = Where::current());
Entry action(std::string name, std::vector<Case> cases, Outcome otherwise = {}, Where w = Where::current());
Entry forward(std::string event, Where w = Where::current());

// Rows by room; Catalogue.cpp lists the rooms.
const std::vector<Entry>& room0Entries();
const std::vector<Entry>& room1Entries();
const std::vector<Entry>& room2Entries();
const std::vector<Entry>& room3Entries();
// Every room's rows; a new room adds its table here.
const std::vector<const std::vector<Entry>*>& roomTables();
const Entry* findEntry(const std::string& name);

// Main views: view number (room * 10 + direction) -> what it draws, in order.
struct MainView {
    int number{};
    std::vector<Element> elements{};
};
const std::vector<MainView>& mainViews();
const MainView* findMainView(int number);
const char* musicForRoom(int room);

// Back table: while a close-up is open, Back from any of `tags` opens `target`; an
// empty target leaves to the main view (after stopping every sound when stopSounds).
struct BackRow {
    std::vector<std::string> tags{};
    std::string target{};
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
    std::string spot{};
    Kind kind{};
    std::string item{};
    std::string flag{};
    std::string then{};
};
const std::vector<TapRule>& tapRules();
const TapRule* findTapRule(const std::string& spot);

// Story events by name, each a timeline; tables by room, listed in Events.cpp.
struct EventRow {
    std::string name{};
    ev::Timeline steps{};
};
const std::vector<EventRow>& messageEvents();
const std::vector<EventRow>& room0Events();
const std::vector<EventRow>& resortEvents();
const std::vector<const std::vector<EventRow>*>& eventTables();
const EventRow* findEvent(const std::string& name);

// Locks by room; Locks.cpp lists the rooms.
const std::vector<locks::Lock>& room0Locks();
const std::vector<locks::Lock>& resortLocks();
const std::vector<const std::vector<locks::Lock>*>& lockTables();
const locks::Lock* findLock(const std::string& view);
// The lock one of whose buttons carries `tag` (its enter button included).
const locks::Lock* findLockByTag(int tag);

// Flags that follow from others: `result` = 1 once every one of `needs` is set.
struct CombinedFlag {
    std::string result{};
    std::vector<std::string> needs{};
};
const std::vector<CombinedFlag>& combinedFlags();

}  // namespace catalogue
