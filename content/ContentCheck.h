#pragma once
#include <string>
#include <vector>

#include "escape/LockTable.h"

// Checks the content rows against each other and against the built assets: every target
// resolves, every picture, sound and particle file exists, every rectangle is in the spot
// table and inside its square, every flag read is written somewhere, every message has a
// localisation row and every answer can be entered. Each problem is one "file:line: what".
namespace contentcheck {

struct Inputs {
    std::string resources;    // the built Resources folder
    std::string searchPaths;  // the list of asset folders, one a line
    std::string spots;        // assets/rooms/spots.tsv
    std::string localize;     // assets/db/localize/localize.tsv
};

std::vector<std::string> run(const Inputs& in);

// Whether some sequence of presses enters the lock's answer.
bool answerCanBeEntered(const locks::Lock& lock);

}  // namespace contentcheck
