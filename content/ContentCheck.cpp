/*
 * Checks the game's tables against the asset files, the spot rectangles, the localisation rows and
 * each other, and returns the problems found as lines of text. A Checker loads its inputs when it
 * is constructed; its run method then walks the entries, main views, tap rules, locks and events.
 * The walks append to a shared problem list instead of stopping at the first finding. They also
 * record which flags are read and set and which locks are shown, so the order of the walks
 * matters.
 */
#include "content/ContentCheck.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "escape/Catalogue.h"
#include "escape/ItemTable.h"

namespace contentcheck {

namespace {

using catalogue::Element;
using catalogue::Entry;
using catalogue::Step;
using catalogue::Where;

// Gives the bare file name and line, such as "Room.cpp:42", so that a report reads the same
// wherever the sources lie.
std::string place(const Where& w) {
    return std::filesystem::path(w.file_name()).filename().string() + ":" + std::to_string(w.line());
}

// Exactly two digits: "02" is a main view, "02bar" is a close-up. The cast is needed because
// isdigit is undefined for negative char values.
bool isMainView(const std::string& view) {
    return view.size() == 2 && std::isdigit(static_cast<unsigned char>(view[0])) &&
           std::isdigit(static_cast<unsigned char>(view[1]));
}

// "move" followed by a main view's two digits, so "move12" fits and "move1" does not.
bool isRoomMove(const std::string& name) {
    return name.size() == 6 && name.rfind("move", 0) == 0 && isMainView(name.substr(4));
}

// The result is cut at 127 characters. The format must ask for no more than one int; one without a
// placeholder comes back unchanged, which checkLock uses for plain sound names.
std::string format1(const std::string& fmt, int a) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), a);
    return out;
}

// As format1 with two numbers. A format that uses just the first is fine, since printf ignores
// surplus arguments.
std::string format2(const std::string& fmt, int a, int b) {
    char out[128];
    std::snprintf(out, sizeof out, fmt.c_str(), a, b);
    return out;
}

class Checker {
public:
    // Loads everything the checks compare against. Unreadable or malformed input becomes a problem
    // in the list, and the run goes on with what was loaded.
    explicit Checker(const Inputs& in) : in_(in) {
        std::ifstream paths(in.searchPaths);
        std::string line;
        while (std::getline(paths, line))
            if (!line.empty() && line[0] != '#') folders_.push_back(line);
        // With no folders listed, exists still looks in the resources folder itself.
        if (folders_.empty()) problems_.push_back(in.searchPaths + ": no asset folders listed");
        std::vector<std::string> bad;
        spots_ = catalogue::readSpots(in.spots, &bad);
        problems_.insert(problems_.end(), bad.begin(), bad.end());
        readTexts();
    }

    // Flags set by the tables are collected before the walks, and reads are compared after them,
    // because some walks add further writes. Entries and main views come before locks, since
    // checkLock asks which locks they showed.
    std::vector<std::string> run() {
        checkSpotTable();
        collectWrites();
        for (const auto* room : catalogue::roomTables())
            for (const Entry& e : *room) checkEntry(e);
        for (const catalogue::MainView& v : catalogue::mainViews()) {
            char view[8];
            // View numbers are padded to match the names: 3 becomes "03".
            std::snprintf(view, sizeof view, "%02d", v.number);
            if (roomHasRows(view)) checkElements(v.elements, view, true);
        }
        for (const catalogue::TapRule& r : catalogue::tapRules()) {
            // A rule that opens nothing is passed over. Otherwise the first two characters of its
            // target name the room, and a room without entries is not checked yet.
            if (!r.then.empty() && roomHasRows(r.then.substr(0, 2)) && !isTarget(r.then))
                problems_.push_back("TapRules.cpp: " + r.spot + " opens " + r.then + ", which is no entry");
        }
        for (const auto* table : catalogue::lockTables())
            for (const locks::Lock& l : *table) checkLock(l);
        for (const auto* table : catalogue::eventTables())
            for (const catalogue::EventRow& e : *table)
                for (const ev::At& a : e.steps) checkEventStep(e.name, a);
        // reads_ has one row for each place and flag, so a flag that nothing sets is reported at
        // each place that reads it.
        for (const auto& [flag, where] : reads_)
            if (!writes_.count(flag)) problems_.push_back(where + ": flag " + flag + " is read but nothing sets it");
        // An entry opened under several names reports a problem once.
        std::vector<std::string> once;
        // The set recognises repeated lines while the vector keeps the order in which they were
        // found.
        std::set<std::string> seen;
        for (const std::string& p : problems_)
            if (seen.insert(p).second) once.push_back(p);
        return once;
    }

private:
    // Tries the listed folders in order, then the resources folder itself. The name must include
    // its extension, and a directory of that name does not count.
    bool exists(const std::string& name) const {
        namespace fs = std::filesystem;
        for (const std::string& f : folders_)
            if (fs::is_regular_file(fs::path(in_.resources) / f / name)) return true;
        return fs::is_regular_file(fs::path(in_.resources) / name);
    }

    // Either extension is enough, but the report names the first one alone: a close-up with
    // neither file is listed as missing its .jpg.
    void picture(const std::string& where, const std::string& name, const char* first, const char* second = nullptr) {
        if (exists(name + first) || (second && exists(name + second))) return;
        problems_.push_back(where + ": no picture " + name + first);
    }

    // An empty name means that no sound is wanted and is no problem.
    void sound(const std::string& where, const std::string& name) {
        if (!name.empty() && !exists(name + ".ogg")) problems_.push_back(where + ": no sound " + name);
    }

    // The whole text is the key, so changing one character of a message in a table also needs a
    // changed row.
    void text(const std::string& where, const std::string& t) {
        if (!texts_.count(t)) problems_.push_back(where + ": text \"" + t + "\" has no localisation row");
    }

    // The key is what stands before the first tab. A line without a tab is taken whole, because
    // find then returns npos.
    void readTexts() {
        std::ifstream in(in_.localize);
        if (!in) problems_.push_back(in_.localize + ": cannot be read");
        std::string line;
        while (std::getline(in, line)) texts_.insert(line.substr(0, line.find('\t')));
    }

    void checkSpotTable() {
        std::map<std::pair<std::string, std::string>, int> seen;
        for (const catalogue::SpotRect& r : spots_) {
            const std::string where = "spots.tsv:" + std::to_string(r.line);
            // emplace leaves an existing row alone, so for a duplicate the iterator still gives
            // the line where the spot was first written.
            auto [it, fresh] = seen.emplace(std::make_pair(r.view, r.spot), r.line);
            if (!fresh)
                problems_.push_back(where + ": " + r.view + "/" + r.spot + " is also written on line " +
                                    std::to_string(it->second));
            // Main views: the ruler frame over the 1622-unit picture; close-ups: the square.
            const float lo = isMainView(r.view) ? -350.f : 0.f, hi = isMainView(r.view) ? 1272.f : 750.f;
            const catalogue::Box& b = r.box;
            // The main view range of -350 to 1272 spans the 1622 units. On a close-up, a box that
            // ends at y 760 is reported, and so is one whose opposite edges are equal.
            if (b.x1 < 0 || b.x2 > 750 || b.y1 < lo || b.y2 > hi || b.x2 <= b.x1 || b.y2 <= b.y1)
                problems_.push_back(where + ": " + r.view + "/" + r.spot + " lies outside its picture or is empty");
        }
    }

    // Returns the first match, or null when the view has no such spot. The pointer stays good
    // because spots_ is not changed after construction.
    const catalogue::SpotRect* rect(const std::string& view, const std::string& spot) const {
        for (const catalogue::SpotRect& r : spots_)
            if (r.view == view && r.spot == spot) return &r;
        return nullptr;
    }

    // A room is checked once it has close-ups of its own.
    bool roomHasRows(const std::string& digits) const {
        // The digits are compared with the start of each name, so "02" is satisfied by "02bar".
        for (const auto* room : catalogue::roomTables())
            for (const Entry& e : *room)
                for (const std::string& n : e.names)
                    if (n.rfind(digits, 0) == 0) return true;
        return false;
    }

    // A name can be opened as an entry, a tap rule, a room move or an event; one match is enough.
    bool isTarget(const std::string& name) const {
        return catalogue::findEntry(name) || catalogue::findTapRule(name) || isRoomMove(name) ||
               catalogue::findEvent(name);
    }

    // Gathers the flags that table data sets. Functions stored in run steps cannot be read here,
    // so what they do adds nothing to the set.
    void collectWrites() {
        auto outcome = [&](const catalogue::Outcome& steps) {
            for (const Step& s : steps)
                if (s.kind == Step::Kind::SetFlag) writes_.insert(s.a);
        };
        for (const auto* room : catalogue::roomTables())
            for (const Entry& e : *room) {
                for (const catalogue::Case& c : e.cases) outcome(c.then);
                outcome(e.otherwise);
            }
        for (const catalogue::TapRule& r : catalogue::tapRules()) {
            // Items share the flag names: the item of a tap rule counts as set, next to the rule's
            // own flag if it has one.
            writes_.insert(r.item);
            if (!r.flag.empty()) writes_.insert(r.flag);
        }
        for (const auto* table : catalogue::lockTables())
            for (const locks::Lock& l : *table) writes_.insert(l.setsFlags.begin(), l.setsFlags.end());
        for (const auto* table : catalogue::eventTables())
            for (const catalogue::EventRow& e : *table)
                for (const ev::At& a : e.steps)
                    if (a.step.kind == ev::Step::Kind::PickUp) writes_.insert(a.step.a);
        for (const catalogue::CombinedFlag& f : catalogue::combinedFlags()) writes_.insert(f.result);
        // An item the item view makes can be in the bar, so a lock may take it away.
        auto madeItem = [&](const std::string& picture) {
            // Strips the leading p and the four characters of the extension: "pkey.png" has 8
            // characters, so 3 are taken from position 1, giving "key". The length test leaves at
            // least one character for the name.
            if (picture.size() > 5 && picture[0] == 'p') writes_.insert(picture.substr(1, picture.size() - 5));
        };
        for (const items::Rule& r : items::rules()) {
            // The flag is a C string that must not be null; an empty one means that the rule sets
            // no flag.
            if (*r.flag) writes_.insert(r.flag);
            madeItem(r.result);
            madeItem(r.extra);
        }
    }

    // Each key is recorded as read, whatever the test asks of it. Whether something sets it is
    // decided at the end of run.
    void reads(const std::vector<catalogue::Test>& tests, const std::string& where) {
        for (const catalogue::Test& t : tests)
            for (const std::string& k : t.keys) reads_.emplace(k, where);
    }

    void target(const std::string& where, const std::string& name) {
        if (!isTarget(name)) problems_.push_back(where + ": " + name + " is no entry, tap rule, room move or event");
    }

    // The view is the name under which the rectangles are filed: two digits for a main view, the
    // picture's name for a close-up. Nested groups are checked against the same view.
    void checkElements(const std::vector<Element>& elements, const std::string& view, bool onMain) {
        for (const Element& e : elements) {
            const std::string where = place(e.where);
            reads(e.tests, where);
            // A missing rectangle is reported with the view, as the same spot name may have a
            // rectangle on another one.
            auto spotRect = [&](const std::string& name) {
                if (!rect(view, name)) problems_.push_back(where + ": no rectangle for " + name + " on " + view);
            };
            switch (e.kind) {
                case Element::Kind::Part: picture(where, e.name, ".png", ".jpg"); break;
                case Element::Kind::Spot:
                    spotRect(e.name);
                    target(where, e.name);
                    break;
                // An item needs three things to be usable: a place to touch, a picture and a tap
                // rule that says what picking it up does.
                case Element::Kind::Item:
                    spotRect(e.name);
                    picture(where, e.name, ".png", ".jpg");
                    if (!catalogue::findTapRule(e.name)) problems_.push_back(where + ": " + e.name + " has no tap rule");
                    break;
                // Cameras share one picture, so the element's own name matters for the rectangle
                // and the tap rule.
                case Element::Kind::Camera:
                    spotRect(e.name);
                    picture(where, "p_camera", ".png");
                    if (!catalogue::findTapRule(e.name)) problems_.push_back(where + ": " + e.name + " has no tap rule");
                    break;
                case Element::Kind::Lock:
                    if (!catalogue::findLock(e.name)) problems_.push_back(where + ": no lock row for " + e.name);
                    // Remembered for checkLock, which reports locks that no view shows.
                    shownLocks_.insert(e.name);
                    break;
                case Element::Kind::Particle:
                    if (!exists(e.name)) problems_.push_back(where + ": no particle file " + e.name);
                    break;
                case Element::Kind::LoopSound: sound(where, e.name); break;
                // Tests inside the branches are recorded by the recursive call, since each branch
                // is an element with its own test list.
                case Element::Kind::FirstOf:
                case Element::Kind::Group: checkElements(e.branches, view, onMain); break;
                case Element::Kind::Hands:
                    for (const char* h : {"clock_h", "clock_m", "clock_s", "clock_center"}) picture(where, h, ".png");
                    // The hand positions count as read here, so a lock or another table has to set
                    // these three keys.
                    for (int i = 0; i < 3; ++i) reads_.emplace(format1(e.format, i), where);
                    break;
                case Element::Kind::KeyedParts:
                    // The pieces' keys count as set, so tests may read them. Pictures are looked
                    // up for second value 0 alone: with a count of 3, that is three pictures.
                    for (int i = 0; i < e.count; ++i) {
                        writes_.insert(format1(e.format, i));
                        picture(where, format2(e.name, i, 0), ".png", ".jpg");
                    }
                    break;
                case Element::Kind::Says: text(where, e.name); break;
                case Element::Kind::Label:
                    if (!exists(e.name)) problems_.push_back(where + ": no font " + e.name);
                    break;
                case Element::Kind::StartEvent:
                    if (!catalogue::findEvent(e.name)) problems_.push_back(where + ": no event " + e.name);
                    break;
                case Element::Kind::Fire:
                case Element::Kind::BackOnly:
                case Element::Kind::HideBack:
                case Element::Kind::Run: break;
            }
        }
    }

    // Checks that what each step names exists. A wait is treated like an open, since its text is
    // the target that follows the pause.
    void checkOutcome(const catalogue::Outcome& steps) {
        for (const Step& s : steps) {
            const std::string where = place(s.where);
            switch (s.kind) {
                case Step::Kind::Sound: sound(where, s.a); break;
                case Step::Kind::Open:
                case Step::Kind::Wait: target(where, s.a); break;
                case Step::Kind::Event:
                    if (!catalogue::findEvent(s.a)) problems_.push_back(where + ": no event " + s.a);
                    break;
                case Step::Kind::Routine:
                    target(where, s.a);
                    if (!s.b.empty()) target(where, s.b);
                    break;
                case Step::Kind::DontOpen:
                    picture(where, s.a, ".jpg", ".png");
                    sound(where, s.b);
                    break;
                case Step::Kind::SetDials:
                    if (!catalogue::findLock(s.a)) problems_.push_back(where + ": no lock row for " + s.a);
                    break;
                case Step::Kind::SoundAfter: sound(where, s.a); break;
                // Item pictures carry a leading p: giving back "key" needs "pkey.png".
                case Step::Kind::GiveBack: picture(where, "p" + s.a, ".png"); break;
                case Step::Kind::ShowPicture: picture(where, s.a, ".jpg", ".png"); break;
                case Step::Kind::Message: text(where, s.a); break;
                case Step::Kind::UseUp:
                case Step::Kind::SetFlag:
                case Step::Kind::CheckFlags:
                case Step::Kind::Run: break;
            }
        }
    }

    // An entry takes one of three forms. A forward needs its event, an action needs its item
    // pictures and outcomes, and the rest are views with a sound, pictures and elements.
    void checkEntry(const Entry& e) {
        const std::string where = place(e.where);
        if (e.isForward) {
            if (!catalogue::findEvent(e.names.front())) problems_.push_back(where + ": no event " + e.names.front());
            return;
        }
        if (e.isAction) {
            for (const catalogue::Case& c : e.cases) {
                // Here the table holds the full file name, so no extension is added.
                if (!exists(c.selected)) problems_.push_back(where + ": no item picture " + c.selected);
                checkOutcome(c.then);
            }
            checkOutcome(e.otherwise);
            return;
        }
        sound(where, e.sound);
        // Each name is checked by itself, because pictureFor may give it another picture, and the
        // rectangles are looked up under that picture's name.
        for (const std::string& n : e.names) {
            picture(where, e.pictureFor(n), ".jpg", ".png");
            checkElements(e.elements, e.pictureFor(n), false);
        }
    }

    // Checks a lock's buttons, pictures, sounds, answer and result. Flags that it stores are added
    // to the writes, and the ones it depends on to the reads.
    void checkLock(const locks::Lock& l) {
        const std::string where = place(l.where);
        if (!shownLocks_.count(l.view)) problems_.push_back(where + ": no entry shows " + l.view);
        // Button rectangles are filed under their tag as text: a first tag of 10 with 3 buttons
        // needs "10", "11" and "12".
        for (int t = l.firstTag; t < l.firstTag + l.count; ++t)
            if (!rect(l.view, std::to_string(t))) problems_.push_back(where + ": no rectangle for button " + std::to_string(t));
        // Slots and keypads check themselves as they fill: they have no enter button.
        const bool enters = l.input != locks::Input::Slots && l.input != locks::Input::Keypad;
        if (enters && !rect(l.view, std::to_string(l.enterTag)))
            problems_.push_back(where + ": no rectangle for the enter button " + std::to_string(l.enterTag));
        // Each button needs a picture for each value from 0 to top: 4 buttons with a top of 9 make
        // 40 pictures.
        if (l.draw == locks::Draw::Part)
            for (int i = 0; i < l.count; ++i)
                for (int v = 0; v <= l.top; ++v) picture(where, format2(l.partFormat, i, v), ".png", ".jpg");
        // Item pictures start at 1 because 0 stands for an empty slot, which shows no item.
        if (l.input == locks::Input::Slots) {
            for (int i = 0; i < l.count; ++i) writes_.insert(format1(l.keyFormat, i));
            for (int n = 1; n <= l.top; ++n) picture(where, "p" + format1(l.itemFormat, n), ".png");
            sound(where, l.takeSound);
        }
        if (l.draw == locks::Draw::Hands && static_cast<int>(l.children.size()) != l.count)
            problems_.push_back(where + ": " + l.view + " needs one hand a button");
        if (!l.keyFormat.empty())
            for (int i = 0; i < l.count; ++i) writes_.insert(format1(l.keyFormat, i));
        if (l.draw == locks::Draw::Label && !exists(l.font)) problems_.push_back(where + ": no font " + l.font);
        if (!l.pressFlash.empty())
            for (int i = 0; i < l.count; ++i) picture(where, l.pressFlash + std::to_string(i), ".png", ".jpg");
        if (!l.enterFlash.empty()) picture(where, l.enterFlash, ".png", ".jpg");
        // A sound name without a percent sign is the same for all buttons and is checked once;
        // otherwise the button's index, from 0, is filled in.
        for (int i = 0; i < (l.pressSound.find('%') == std::string::npos ? 1 : l.count); ++i)
            sound(where, format1(l.pressSound, i));
        sound(where, l.enterSound);
        if (l.input == locks::Input::Keypad) {
            if (!catalogue::findEvent(l.wrongEvent)) problems_.push_back(where + ": no event " + l.wrongEvent);
            if (!catalogue::findEvent(l.earlyEvent)) problems_.push_back(where + ": no event " + l.earlyEvent);
        }
        if (!answerCanBeEntered(l)) problems_.push_back(where + ": the answer of " + l.view + " cannot be entered");
        if (!l.prerequisite.empty()) reads_.emplace(l.prerequisite, where);
        // A solved lock either starts an event or opens a target. The second target is optional.
        if (l.result == locks::Result::Event) {
            if (!catalogue::findEvent(l.event)) problems_.push_back(where + ": no event " + l.event);
        } else {
            target(where, l.first);
            if (!l.second.empty()) target(where, l.second);
        }
        // An item that the lock takes away must come from somewhere, so it counts as read and
        // needs a writer.
        for (const std::string& key : l.removes) reads_.emplace(key, where);
    }

    // Checks what one step of an event names. Swap and Fade accept a .jpg alone, while Lay and
    // Show also accept a .png; the kinds that fall to the default have nothing looked up.
    void checkEventStep(const std::string& event, const ev::At& a) {
        using K = ev::Step::Kind;
        const std::string where = place(a.where);
        const ev::Step& s = a.step;
        switch (s.kind) {
            case K::Swap:
            case K::Fade: picture(where, s.a, ".jpg"); break;
            case K::Lay:
            case K::Show: picture(where, s.a, ".jpg", ".png"); break;
            case K::Sprite:
            case K::KeepOnly:
                if (!exists(s.a)) problems_.push_back(where + ": no picture " + s.a);
                break;
            case K::Open: target(where, s.a); break;
            case K::Sound:
            case K::Loop: sound(where, s.a); break;
            case K::Particle:
            case K::Video:
                if (!exists(s.a)) problems_.push_back(where + ": no file " + s.a);
                break;
            case K::PickUp:
            case K::RemoveItem: picture(where, "p" + s.a, ".png", ".jpg"); break;
            case K::Message: text(where, s.a); break;
            case K::Chain:
                if (!catalogue::findEvent(s.a)) problems_.push_back(where + ": no event " + s.a);
                break;
            case K::AddPart: picture(where, s.a, ".png", ".jpg"); break;
            case K::MoveRoom:
                // "room" and two more characters, as in "room12". The last two are not checked for
                // being digits.
                if (s.a.size() != 6 || s.a.rfind("room", 0) != 0) problems_.push_back(where + ": no room " + s.a);
                break;
            default: break;
        }
        (void)event;
    }

    // Held by reference, so the inputs must outlive the Checker. In run below they do, as the
    // Checker is a temporary.
    const Inputs& in_;
    std::vector<std::string> folders_;
    std::vector<catalogue::SpotRect> spots_;
    std::set<std::string> texts_;
    std::set<std::string> writes_;
    std::set<std::string> shownLocks_;
    // Flag name to the place that reads it. Sorted by flag, so reports on unset flags come out in
    // name order.
    std::multimap<std::string, std::string> reads_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> run(const Inputs& in) { return Checker(in).run(); }

// Tells whether a player could produce the answer with the lock's own buttons. What counts as
// valid depends on the input kind, and an empty answer is refused for all of them.
bool answerCanBeEntered(const locks::Lock& l) {
    // A keypad compares text: one key character for each button, and an answer made of those
    // characters. With keys "0123456789" and 10 buttons, "1224" passes and "12A4" does not.
    if (l.input == locks::Input::Keypad)
        return !l.textAnswer.empty() && static_cast<int>(l.keys.size()) == l.count &&
               l.textAnswer.find_first_not_of(l.keys) == std::string::npos;
    if (l.answer.empty()) return false;
    if (l.input == locks::Input::Slots) {
        // Slots hold item numbers from 1; 0 is an empty slot.
        if (static_cast<int>(l.answer.size()) != l.count) return false;
        for (int v : l.answer)
            if (v < 1 || v > l.top) return false;
        return true;
    }
    // The answer is the order of presses, so its length need not equal the button count and places
    // may repeat. With 4 buttons {1, 4, 4, 2} passes, while {0, 1} fails because places start at
    // 1.
    if (l.input == locks::Input::Digits) {
        // A digit is a button's place from 1; the code keeps nine digits.
        if (l.answer.size() > 9) return false;
        for (int d : l.answer)
            if (d < 1 || d > l.count) return false;
        return true;
    }
    // The other kinds hold one value for each button, from 0 to top. With 3 buttons and a top of
    // 9, {0, 9, 5} passes; {0, 9} is too short and {0, 10, 5} goes past the top.
    if (static_cast<int>(l.answer.size()) != l.count) return false;
    for (int v : l.answer)
        if (v < 0 || v > l.top) return false;
    return true;
}

}  // namespace contentcheck
