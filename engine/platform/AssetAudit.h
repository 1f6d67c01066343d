#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Collects every asset the game asked for and could not find (sprites, sounds,
// fonts, videos, localised texts), so a run can list what is missing.
class AssetAudit {
public:
    // kind: "sprite", "sound", "font", "video", "text", ...
    static void noteMissing(const std::string& kind, const std::string& name);
    // Unique (kind, name) pairs in first-seen order.
    static std::vector<std::pair<std::string, std::string>> missing();
    static void clear();
    // One line per entry: "missing <kind>: <name>\n".
    static std::string report();
};

}  // namespace eng
