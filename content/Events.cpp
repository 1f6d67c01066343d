// Story events by name: the message events every room uses, and the list of room tables.
#include "escape/Catalogue.h"

#include <unordered_map>

// Outside namespace catalogue, so that the timeline words are not hidden by the
// catalogue's own (sound, open, event).
namespace message_events {

using catalogue::EventRow;
using namespace ev;

const std::vector<EventRow>& rows() {
    static const std::vector<EventRow> rows = {
        {"DontOpen", {at(0, sound("DontOpen03")), at(0, message("鍵がかかっている。"))}},
        {"DontOpen2", {at(0, sound("DontOpen03")), at(0, message("開かない"))}},
        {"ItSeemsWrong", {at(0, message("違うようだ。"))}},
        {"ShowHaveToDoSomethingYet", {at(0, message("まだやることがあるようだ"))}},
    };
    return rows;
}

}  // namespace message_events

namespace catalogue {

const std::vector<EventRow>& messageEvents() { return message_events::rows(); }

const std::vector<const std::vector<EventRow>*>& eventTables() {
    static const std::vector<const std::vector<EventRow>*> all = {&messageEvents(), &room0Events(), &resortEvents()};
    return all;
}

const EventRow* findEvent(const std::string& name) {
    static const std::unordered_map<std::string, const EventRow*> index = [] {
        std::unordered_map<std::string, const EventRow*> m;
        for (const auto* table : eventTables())
            for (const EventRow& e : *table) m.emplace(e.name, &e);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace catalogue
