#pragma once
// The bonus walk's places, close-ups and movie slots, as rows.
#include <string>
#include <vector>

namespace bonus {

struct Spot {
    float x1, y1, x2, y2;
    const char* target;  // a close-up name or a "moveNN" room move
};

// One main view: its spots and, on the beach, the movie buttons of the view itself.
struct Place {
    int u;  // 10 * room + direction
    std::vector<Spot> spots;
    std::vector<const char*> movies;  // by slot index
    bool downOnly;                    // the down button instead of left and right
};

struct Detail {
    const char* name;  // without the "1_"/"2_" time-of-day prefix
    const char* sound;
    std::vector<Spot> spots;
    std::vector<const char*> movies;  // by slot index
    const char* backTo;               // the close-up the down button reopens; nullptr closes
};

const Place* findPlace(int u);
// Looks a close-up up by its name with or without the time-of-day prefix.
const Detail* findDetail(const std::string& name);
// "1_00beach" -> "00beach"; names without a prefix come back unchanged.
std::string withoutTimePrefix(const std::string& name);
// The close-up names of every row (for tests and the asset check).
std::vector<std::string> detailNames();

// What a movie does when it ends, behind the closed curtains.
struct EndEffect {
    bool closeDetail = false;
    int room = -1;  // -1: stay
    int dir = -1;
    bool nextTime = false;
};
EndEffect endEffectOf(const std::string& movie);
// Every movie name on a button somewhere, in table order.
std::vector<std::string> allMovies();

}  // namespace bonus
