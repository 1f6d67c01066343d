#pragma once
#include <string>
#include <vector>

// Every picture a main view may draw: its photo, the ruler and the parts of every
// branch (whichever flags hold later). Empty for a view that does not exist.
std::vector<std::string> picturesOfMainView(int room, int dir);

// Starts decoding the pictures of the views a turn from (room, dir) can lead to.
void decodeNeighbourViews(int room, int dir);
