// Spots the dispatcher handles before the catalogue: items, cameras, the glass given back.
#include "escape/Catalogue.h"

#include <unordered_map>

namespace catalogue {

// Built once, in a lambda, because the simple pick-ups come from a loop over their names; there
// the spot and the item are the same string.
const std::vector<TapRule>& tapRules() {
    using K = TapRule::Kind;
    static const std::vector<TapRule> rows = [] {
        std::vector<TapRule> r;
        for (const char* key : {"_bar", "_pet", "_saw", "_scop", "_ball1", "_ball2", "_ball3", "_ball4", "_glass",
                                "_lenzA", "_lenzB", "_plier", "_keyBox", "_button", "_capsel", "_driver", "_pencil",
                                "_keyRoom", "_boxCover", "_envelope"})
            r.push_back({key, K::PickUp, key, "", ""});
        r.push_back({"_waterGlass", K::PickUpOpen, "_waterGlass", "", "03doorOpenRe"});
        for (const char* cam : {"11vase", "23tvOn", "00grass1", "01woodMark"}) r.push_back({cam, K::Camera, cam, cam, ""});
        // The give-back rows mirror the branches of headGlass in room 1. Glass 0 goes back as
        // plain _glass, and glass 3 has no row because it stays in.
        r.push_back({"12safeHeadGlass0", K::GiveBack, "_glass", "12glass_0_Put", "12safeHead"});
        r.push_back({"12safeHeadGlass1", K::GiveBack, "_glass_1", "12glass_1_Put", "12safeHead"});
        r.push_back({"12safeHeadGlass2", K::GiveBack, "_glass_2", "12glass_2_Put", "12safeHead"});
        r.push_back({"12safeHeadGlass4", K::GiveBack, "_glass_4", "12glass_4_Put", "12safeHead"});
        return r;
    }();
    return rows;
}

// Returns null for a spot without a rule. The index points into the vector held by tapRules, which
// is never changed after it is built, so the pointers stay valid.
const TapRule* findTapRule(const std::string& spot) {
    static const std::unordered_map<std::string, const TapRule*> index = [] {
        std::unordered_map<std::string, const TapRule*> m;
        for (const TapRule& r : tapRules()) m.emplace(r.spot, &r);
        return m;
    }();
    auto it = index.find(spot);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace catalogue
