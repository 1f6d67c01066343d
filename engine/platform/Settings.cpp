/*
 * Reads `key = value` lines into a map and converts the text only when a getter asks for a type.
 * load adds to what the map already holds, so a later line or a second file overrides earlier
 * values for the same key.
 */
#include "engine/platform/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace eng {

Settings& Settings::shared() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static Settings* s = new Settings();
    return *s;
}

// Stripping '\r' lets files with Windows line ends load the same way.
static std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool Settings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::FILE* probe = std::fopen(path.c_str(), "r");
        if (probe) std::fclose(probe);
        return probe == nullptr;  // missing is fine; unreadable is not
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos || trim(t.substr(0, eq)).empty()) {
            eng::logWarning("kaloa-beach: %s:%d: not a 'key = value' line, skipped\n", path.c_str(), n);
            continue;
        }
        // Only the first '=' splits: "a = b = c" stores "b = c" under "a".
        values_[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    return true;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number: "42" gives 42, while "42px" and an empty value give the
    // fallback.
    return (end && *end == '\0' && !it->second.empty()) ? static_cast<int>(v) : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& v = it->second;
    if (v == "on" || v == "true" || v == "1" || v == "yes") return true;
    if (v == "off" || v == "false" || v == "0" || v == "no") return false;
    return fallback;
}

}  // namespace eng
