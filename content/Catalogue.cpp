#include "escape/Catalogue.h"

#include <unordered_map>

namespace catalogue {

Element part(std::string picture, std::string child) {
    Element e;
    e.kind = Element::Kind::Part;
    e.name = std::move(picture);
    e.child = std::move(child);
    return e;
}

Element spot(std::string name, Box box) {
    Element e;
    e.kind = Element::Kind::Spot;
    e.name = std::move(name);
    e.box = box;
    return e;
}

Element item(std::string key, Box box) {
    Element e;
    e.kind = Element::Kind::Item;
    e.name = std::move(key);
    e.box = box;
    return e;
}

Element fire() {
    Element e;
    e.kind = Element::Kind::Fire;
    return e;
}

Element backOnly() {
    Element e;
    e.kind = Element::Kind::BackOnly;
    return e;
}

Element loopSound(std::string effect) {
    Element e;
    e.kind = Element::Kind::LoopSound;
    e.name = std::move(effect);
    return e;
}

Element run(std::function<void(KelGame&)> fn) {
    Element e;
    e.kind = Element::Kind::Run;
    e.run = std::move(fn);
    return e;
}

Element branch(std::vector<Test> tests, std::vector<Element> elements) {
    Element e;
    e.kind = Element::Kind::Group;
    e.tests = std::move(tests);
    e.branches = std::move(elements);
    return e;
}

Element otherwise(std::vector<Element> elements) { return branch({}, std::move(elements)); }

Element firstOf(std::vector<Element> branches) {
    Element e;
    e.kind = Element::Kind::FirstOf;
    e.branches = std::move(branches);
    return e;
}

Step useUp() { return {Step::Kind::UseUp, "", "", 1, nullptr}; }
Step setFlag(std::string key, int value) { return {Step::Kind::SetFlag, std::move(key), "", value, nullptr}; }
Step sound(std::string effect) { return {Step::Kind::Sound, std::move(effect), "", 1, nullptr}; }
Step open(std::string entry) { return {Step::Kind::Open, std::move(entry), "", 1, nullptr}; }
Step event(std::string name) { return {Step::Kind::Event, std::move(name), "", 1, nullptr}; }
Step eventRoutine(std::string name) { return {Step::Kind::EventRoutine, std::move(name), "", 1, nullptr}; }
Step dontOpen(std::string picture, std::string effect) {
    return {Step::Kind::DontOpen, std::move(picture), std::move(effect), 1, nullptr};
}
Step runStep(std::function<void(KelGame&)> fn) { return {Step::Kind::Run, "", "", 1, std::move(fn)}; }

Entry view(std::vector<std::string> names, std::string picture, std::string sound, std::vector<Element> elements) {
    Entry e;
    e.names = std::move(names);
    e.picture = std::move(picture);
    e.sound = std::move(sound);
    e.elements = std::move(elements);
    return e;
}

Entry viewPlain(std::vector<std::string> names, std::string picture, std::string sound,
                std::vector<Element> elements) {
    Entry e = view(std::move(names), std::move(picture), std::move(sound), std::move(elements));
    e.plainOnly = true;
    return e;
}

Entry action(std::string name, std::vector<Case> cases, Outcome otherwise) {
    Entry e;
    e.names = {std::move(name)};
    e.isAction = true;
    e.cases = std::move(cases);
    e.otherwise = std::move(otherwise);
    return e;
}

const std::vector<const std::vector<Entry>*>& roomTables() {
    static const std::vector<const std::vector<Entry>*> all = {&room0Entries()};
    return all;
}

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

}  // namespace catalogue
