/*
 * Builds the rows that describe close-ups, their contents and the results of taps, and looks an
 * entry up by name. Each builder returns a filled value, so a room table can be written as nested
 * calls; two private helpers set the kind, the main text and the source position, and the builders
 * add the rest. Functions handed in are stored, not called. The room tables are gathered in one
 * list, which the name index and the content check both walk.
 */
#include "escape/Catalogue.h"

#include <unordered_map>

namespace catalogue {

namespace {

// The name field means something different for each kind: a picture, a spot, an item key, a lock
// view, a file or a text. Read it together with the kind.
Element element(Element::Kind k, std::string name, Where w) {
    Element e;
    e.kind = k;
    e.name = std::move(name);
    e.where = w;
    return e;
}

// The texts a and b and the number are likewise read by kind. The function slot stays empty here
// and is filled by runStep.
Step step(Step::Kind k, std::string a, Where w, std::string b = "", int value = 1) {
    Step s{k, std::move(a), std::move(b), value, nullptr, w};
    return s;
}

}  // namespace

Element part(std::string picture, std::string child, Where w) {
    Element e = element(Element::Kind::Part, std::move(picture), w);
    e.child = std::move(child);
    return e;
}
Element spot(std::string name, Where w) { return element(Element::Kind::Spot, std::move(name), w); }
Element item(std::string key, Where w) { return element(Element::Kind::Item, std::move(key), w); }
Element camera(std::string name, Where w) { return element(Element::Kind::Camera, std::move(name), w); }
Element lockPanel(std::string view, Where w) { return element(Element::Kind::Lock, std::move(view), w); }
// A point is stored as a box whose two corners are equal; label and hands do the same.
Element particle(std::string file, float x, float y, float scale, int z, Where w) {
    Element e = element(Element::Kind::Particle, std::move(file), w);
    e.at = {x, y, x, y};
    e.scale = scale;
    e.z = z;
    return e;
}
Element fire() { return element(Element::Kind::Fire, "", Where::current()); }
Element backOnly() { return element(Element::Kind::BackOnly, "", Where::current()); }
Element loopSound(std::string effect, Where w) { return element(Element::Kind::LoopSound, std::move(effect), w); }
// The key format takes one number, and the content check fills it with 0, 1 and 2 for the three
// hands.
Element hands(std::string childPrefix, std::string centreChild, float x, float y, float scale, std::string keyFormat,
              Where w) {
    Element e = element(Element::Kind::Hands, std::move(childPrefix), w);
    e.child = std::move(centreChild);
    e.format = std::move(keyFormat);
    e.at = {x, y, x, y};
    e.scale = scale;
    return e;
}
// The picture format takes two numbers, the piece and a second value, while the key format takes
// the piece alone. Pieces count from 0 to count - 1.
Element keyedParts(std::string pictureFormat, std::string childFormat, std::string keyFormat, int count, Where w) {
    Element e = element(Element::Kind::KeyedParts, std::move(pictureFormat), w);
    e.child = std::move(childFormat);
    e.format = std::move(keyFormat);
    e.count = count;
    return e;
}
Element hideBack() { return element(Element::Kind::HideBack, "", Where::current()); }
Element says(std::string text, Where w) { return element(Element::Kind::Says, std::move(text), w); }
// Labels have no fields of their own: z carries the tag and scale carries the font size, so
// neither has its usual meaning for this kind.
Element label(int tag, std::string font, float size, float x, float y, Where w) {
    Element e = element(Element::Kind::Label, std::move(font), w);
    e.z = tag;
    e.scale = size;
    e.at = {x, y, x, y};
    return e;
}
Element startEvent(std::string event, float delay, Where w) {
    Element e = element(Element::Kind::StartEvent, std::move(event), w);
    e.delay = delay;
    return e;
}
Element run(std::function<void(KelGame&)> fn) {
    Element e = element(Element::Kind::Run, "", Where::current());
    e.run = std::move(fn);
    return e;
}

// Tests and the elements they guard travel together as one group, which may hold further groups.
Element branch(std::vector<Test> tests, std::vector<Element> elements) {
    Element e = element(Element::Kind::Group, "", Where::current());
    e.tests = std::move(tests);
    e.branches = std::move(elements);
    return e;
}

// A branch with an empty test list, so it sets no condition of its own.
Element otherwise(std::vector<Element> elements) { return branch({}, std::move(elements)); }

// The branches keep the order in which they are given.
Element firstOf(std::vector<Element> branches) {
    Element e = element(Element::Kind::FirstOf, "", Where::current());
    e.branches = std::move(branches);
    return e;
}

Step useUp(Where w) { return step(Step::Kind::UseUp, "", w); }
Step setFlag(std::string key, int value, Where w) { return step(Step::Kind::SetFlag, std::move(key), w, "", value); }
Step sound(std::string effect, Where w) { return step(Step::Kind::Sound, std::move(effect), w); }
Step open(std::string entry, Where w) { return step(Step::Kind::Open, std::move(entry), w); }
Step event(std::string name, Where w) { return step(Step::Kind::Event, std::move(name), w); }
// Shares its kind with routine below; here the second name stays empty, and the content check then
// skips it.
Step eventRoutine(std::string name, Where w) { return step(Step::Kind::Routine, std::move(name), w); }
Step routine(std::string first, std::string second, Where w) {
    return step(Step::Kind::Routine, std::move(first), w, std::move(second));
}
// The picture goes into a and the sound into b; an empty sound passes the content check.
Step dontOpen(std::string picture, std::string effect, Where w) {
    return step(Step::Kind::DontOpen, std::move(picture), w, std::move(effect));
}
Step setDials(std::string lockView, int value, Where w) {
    return step(Step::Kind::SetDials, std::move(lockView), w, "", value);
}
// The wait is kept as whole milliseconds in the integer value. Adding 0.5 rounds instead of
// cutting off, so 0.25 seconds gives 250.5 and is stored as 250.
Step waitThenOpen(float seconds, std::string entry, Where w) {
    return step(Step::Kind::Wait, std::move(entry), w, "", static_cast<int>(seconds * 1000 + 0.5f));
}
// Converted as in waitThenOpen: 1.2 seconds is stored as 1200.
Step soundAfter(float seconds, std::string effect, Where w) {
    return step(Step::Kind::SoundAfter, std::move(effect), w, "", static_cast<int>(seconds * 1000 + 0.5f));
}
Step giveBack(std::string item, Where w) { return step(Step::Kind::GiveBack, std::move(item), w); }
Step showPicture(std::string picture, Where w) { return step(Step::Kind::ShowPicture, std::move(picture), w); }
Step shortMessage(std::string text, Where w) { return step(Step::Kind::Message, std::move(text), w); }
Step checkFlags(Where w) { return step(Step::Kind::CheckFlags, "", w); }
Step runStep(std::function<void(KelGame&)> fn) {
    Step s = step(Step::Kind::Run, "", Where::current());
    s.fn = std::move(fn);
    return s;
}

// One entry can answer to several names; findEntry returns the same entry for each of them.
Entry view(std::vector<std::string> names, std::string picture, std::string sound, std::vector<Element> elements,
           Where w) {
    Entry e;
    e.names = std::move(names);
    e.picture = std::move(picture);
    e.sound = std::move(sound);
    e.elements = std::move(elements);
    e.where = w;
    return e;
}

Entry viewPlain(std::vector<std::string> names, std::string picture, std::string sound,
                std::vector<Element> elements, Where w) {
    Entry e = view(std::move(names), std::move(picture), std::move(sound), std::move(elements), w);
    e.plainOnly = true;
    return e;
}

// An action has one name and no picture. The cases keep their order, each tied to a selected item
// picture, and the last outcome belongs to no case.
Entry action(std::string name, std::vector<Case> cases, Outcome otherwise, Where w) {
    Entry e;
    e.names = {std::move(name)};
    e.isAction = true;
    e.cases = std::move(cases);
    e.otherwise = std::move(otherwise);
    e.where = w;
    return e;
}

// The single name serves twice: findEntry finds the entry by it, and the content check expects an
// event of the same name.
Entry forward(std::string event, Where w) {
    Entry e;
    e.names = {std::move(event)};
    e.isForward = true;
    e.where = w;
    return e;
}

// A new room's table has to be added here, or findEntry and the content check will not see its
// entries.
const std::vector<const std::vector<Entry>*>& roomTables() {
    static const std::vector<const std::vector<Entry>*> all = {&room0Entries(), &room1Entries(), &room2Entries(),
                                                               &room3Entries()};
    return all;
}

// The index is built once, on the first call, and points into the room tables, so these must not
// be changed or moved afterwards. If two entries share a name, emplace keeps the one from the
// earlier room or row.
const Entry* findEntry(const std::string& name) {
    static const std::unordered_map<std::string, const Entry*> index = [] {
        std::unordered_map<std::string, const Entry*> m;
        for (const auto* room : roomTables())
            for (const Entry& e : *room)
                for (const std::string& n : e.names) m.emplace(n, &e);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Each row gives the resulting flag first and then its parts: "_ball_14" belongs to "_ball1" and
// "_ball4". The content check counts the result as a flag that something sets.
const std::vector<CombinedFlag>& combinedFlags() {
    static const std::vector<CombinedFlag> rows = {
        {"_ball_14", {"_ball1", "_ball4"}},
        {"_ball_23", {"_ball3", "_ball2"}},
        {"23scaleAll", {"23scaleKey2", "23scaleKey1", "23scalePlier", "23scaleGlass"}},
    };
    return rows;
}

}  // namespace catalogue
