// The spot table: every rectangle of the game, read from one file.
#include <fstream>
#include <map>
#include <sstream>

#include "escape/Catalogue.h"
#include "engine/platform/FileUtils.h"

namespace catalogue {

// A bad row is reported and skipped, and the good ones are still returned. problems may be null,
// in which case bad rows are dropped silently.
std::vector<SpotRect> readSpots(const std::string& path, std::vector<std::string>* problems) {
    std::vector<SpotRect> rows;
    std::ifstream in(path);
    if (!in) {
        if (problems) problems->push_back(path + ": cannot be read");
        return rows;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so r.line and the messages match the line numbers an
        // editor shows.
        ++number;
        if (number == 1 || line.empty() || line[0] == '#') continue;  // the header
        std::istringstream cols(line);
        SpotRect r;
        r.line = number;
        std::string x1, y1, x2, y2;
        // The last read has no tab delimiter and takes the rest of the line. Extra columns
        // therefore end up in y2, where std::stof reads the leading number and ignores what
        // follows.
        if (!std::getline(cols, r.view, '\t') || !std::getline(cols, r.spot, '\t') || !std::getline(cols, x1, '\t') ||
            !std::getline(cols, y1, '\t') || !std::getline(cols, x2, '\t') || !std::getline(cols, y2)) {
            if (problems) problems->push_back(path + ":" + std::to_string(number) + ": needs six columns");
            continue;
        }
        try {
            r.box = {std::stof(x1), std::stof(y1), std::stof(x2), std::stof(y2)};
        } catch (...) {
            if (problems) problems->push_back(path + ":" + std::to_string(number) + ": corners are not numbers");
            continue;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

namespace {
std::vector<SpotRect> table;
// Maps view and spot to an index in table, so it must be rebuilt whenever table is.
std::map<std::pair<std::string, std::string>, size_t> byName;
}  // namespace

// Read on first use after the search paths are set; until the file is found, read again.
const std::vector<SpotRect>& spotTable() {
    if (table.empty()) {
        const std::string path = eng::FileUtils::shared().fullPathFor("spots.tsv");
        if (!path.empty()) table = readSpots(path);
        byName.clear();
        // emplace keeps the first row when a view and spot occur twice.
        for (size_t i = 0; i < table.size(); ++i) byName.emplace(std::make_pair(table[i].view, table[i].spot), i);
    }
    return table;
}

const SpotRect* findSpot(const std::string& view, const std::string& spot) {
    // Called for its side effect: it fills byName before the lookup.
    spotTable();
    auto it = byName.find({view, spot});
    return it == byName.end() ? nullptr : &table[it->second];
}

}  // namespace catalogue
