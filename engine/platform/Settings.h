#pragma once
#include <map>
#include <string>

namespace eng {

// The settings file: `key = value` lines, `#` comments. Missing keys keep the defaults
// their callers pass, so a missing file is an ordinary, all-default configuration.
class Settings {
public:
    static Settings& shared();
    // false when the file exists but cannot be read; a line that is not key = value
    // is reported on stderr and skipped.
    bool load(const std::string& path);
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    std::string get(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key, bool fallback) const;
    void clear() { values_.clear(); }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace eng
