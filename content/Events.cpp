// Story events by name. The refusals are here; the timed story events join as they are written.
#include "escape/Catalogue.h"

#include <unordered_map>

#include "escape/KelGame.h"
#include "services/KelD.h"

namespace catalogue {

const std::vector<EventRow>& events() {
    static const std::vector<EventRow> rows = {
        {"DontOpen",
         [](KelGame& g) {
             KelD::PlaySE("DontOpen03");
             g.showTextShortTime("鍵がかかっている。");
         }},
        {"DontOpen2",
         [](KelGame& g) {
             KelD::PlaySE("DontOpen03");
             g.showTextShortTime("開かない");
         }},
    };
    return rows;
}

const EventRow* findEvent(const std::string& name) {
    for (const EventRow& e : events())
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace catalogue
