/*
 * Holds the walk as three constant tables and answers lookups on them: main views by number,
 * close-ups by name, and what follows a movie by its name. The rows are tied together by strings
 * alone: a view's spot names a close-up or a room move, and a close-up's row gives its further
 * spots, its movies and the close-up to step back to. Names are stored bare; a leading time digit
 * is stripped in close-up lookups but not in movie lookups. Each table is built on first use and
 * stays constant, so pointers into it remain valid while the program runs.
 */
#include "bonus/BonusPlaces.h"

#include <algorithm>
#include <cctype>

namespace bonus {
namespace {

// A row may be empty and still matter: 11 has no spots, but its presence makes it a view that a
// saved position may return to.
const std::vector<Place>& places() {
    static const std::vector<Place> rows = {
        // u   spots                                                   movies                                          down only
        {0,  {{0, 300, 750, 650, "00beach"}},                        {"00beach", "00beachRound", "00beachTimeChange"}, false},
        {1,  {{200, 300, 600, 600, "01station"}},                    {},                                               false},
        {2,  {{150, 350, 600, 650, "02bar"}},                        {},                                               false},
        {3,  {{0, 350, 450, 550, "03deck"}},                         {},                                               false},
        {10, {{0, 200, 750, 650, "10chairs"}},                       {},                                               false},
        {11, {},                                                     {},                                               false},
        {12, {{300, 250, 650, 600, "move30"}},                       {},                                               false},
        {13, {{200, 200, 500, 550, "move23"}},                       {},                                               false},
        {23, {{600, 100, 750, 500, "23table"}},                      {},                                               true},
        {30, {{230, 250, 650, 600, "30gate"}},                       {},                                               true},
    };
    return rows;
}

// backTo must name another row here. A nullptr marks a close-up opened straight from a main view.
const std::vector<Detail>& details() {
    static const std::vector<Detail> rows = {
        // name              sound           spots                                             movies                                                      back to
        {"00beach",         "bootsWalk_03", {{50, 350, 300, 450, "00birds"},
                                             {300, 100, 450, 250, "00boxOutWater"},
                                             {500, 300, 750, 450, "00grassOutwater"}},        {},                                                          nullptr},
        {"00birds",         "WaterPool",    {},                                               {"00birds"},                                                 "00beach"},
        {"00boxOutWater",   "WaterPool",    {},                                               {"00box"},                                                   "00beach"},
        {"00grassOutwater", "WaterPool",    {},                                               {"00grass"},                                                 "00beach"},
        {"01station",       "bootsWalk_03", {},                                               {"01upFast", "01up", "01upSlow", "01upTimeChange"},          nullptr},
        {"02bar",           "bootsWalk_03", {{0, 150, 500, 600, "02barCounter"}},             {},                                                          nullptr},
        {"02barCounter",    "bootsWalk_03", {},                                               {"02bar", "02barRound", "02barTimeChange"},                  "02bar"},
        {"03deck",          "bootsWalk_03", {},                                               {"03deck", "03deckRound", "03deckTimeChange"},               nullptr},
        {"10chairs",        "bootsWalk_03", {},                                               {"10beach", "10beachTimeChange"},                            nullptr},
        {"23table",         "bootsWalk_03", {},                                               {"23room", "23roomTimeChange"},                              nullptr},
        {"30gate",          "bootsWalk_03", {},                                               {"30downFast", "30downSlow", "30downTimeChange"},            nullptr},
    };
    return rows;
}

struct EffectRow {
    const char* movie;
    EndEffect effect;
};

// The "up" movies lead to room 1, direction 0, and the "down" ones to view 0; their TimeChange
// variants also ask for the next time of day. 00beachTimeChange closes nothing, because its button
// sits on the main view and not in a close-up.
const std::vector<EffectRow>& effects() {
    //                     close  room dir  next time
    static const std::vector<EffectRow> rows = {
        {"01up",              {true, 1, 0, false}},
        {"01upFast",          {true, 1, 0, false}},
        {"01upSlow",          {true, 1, 0, false}},
        {"30downFast",        {true, 0, 0, false}},
        {"30downSlow",        {true, 0, 0, false}},
        {"01upTimeChange",    {true, 1, 0, true}},
        {"30downTimeChange",  {true, 0, 0, true}},
        {"02barTimeChange",   {true, -1, -1, true}},
        {"03deckTimeChange",  {true, -1, -1, true}},
        {"23roomTimeChange",  {true, -1, -1, true}},
        {"10beachTimeChange", {true, -1, -1, true}},
        {"00beachTimeChange", {false, -1, -1, true}},
    };
    return rows;
}

}  // namespace

// Gives nullptr for a view without a row, such as 20, so callers must test the result.
const Place* findPlace(int u) {
    for (const Place& p : places())
        if (p.u == u) return &p;
    return nullptr;
}

// The underscore test keeps names like "10chairs" whole, since their second character is a digit.
// "2_02bar" becomes "02bar", while a bare "1_" is too short and comes back as it is.
std::string withoutTimePrefix(const std::string& name) {
    if (name.size() > 2 && (name[0] == '1' || name[0] == '2') && name[1] == '_') return name.substr(2);
    return name;
}

// "00birds" and "1_00birds" share one row. Room moves such as "move30" have none and give nullptr.
const Detail* findDetail(const std::string& name) {
    const std::string base = withoutTimePrefix(name);
    for (const Detail& d : details())
        if (base == d.name) return &d;
    return nullptr;
}

std::vector<std::string> detailNames() {
    std::vector<std::string> names;
    for (const Detail& d : details()) names.push_back(d.name);
    return names;
}

// The name must match exactly, prefix included. A movie without a row gets the defaults: nothing
// closes, room and direction stay at -1, and the time does not change.
EndEffect endEffectOf(const std::string& movie) {
    for (const EffectRow& r : effects())
        if (movie == r.movie) return r.effect;
    return {};
}

std::vector<std::string> allMovies() {
    std::vector<std::string> names;
    // Compares the text, not the pointers, so a name listed twice is kept once, at its first
    // position.
    auto add = [&names](const std::vector<const char*>& movies) {
        for (const char* m : movies)
            if (std::find(names.begin(), names.end(), m) == names.end()) names.push_back(m);
    };
    for (const Place& p : places()) add(p.movies);
    for (const Detail& d : details()) add(d.movies);
    return names;
}

}  // namespace bonus
