#pragma once
#include <string>
#include <vector>

// Every picture a main view may draw: its photo, the ruler and the parts of every
// branch (whichever flags hold later). Empty for a view that does not exist.
std::vector<std::string> picturesOfMainView(int room, int dir);

// The room move the back button makes from a main view reached through a door
// ("room12" from view 30), or null.
const char* backMoveOf(int view);

// The photos and parts of the close-ups tapping these spots opens, for at most `most`
// of them in order, and their frame; spots that move, pick up or run an action open none.
std::vector<std::string> picturesOfCloseUps(const std::vector<std::string>& spots, size_t most);
inline constexpr size_t kCloseUpsAhead = 2;

// Starts decoding the pictures of the views a turn from (room, dir) can lead to, and of
// the close-ups the view's spots open.
void decodeNeighbourViews(int room, int dir, const std::vector<std::string>& spots = {});
