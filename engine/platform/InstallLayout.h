#pragma once
// Where a program finds its read-only data. A build tree keeps the settings file next to
// the program and is used as it stands; an installed <prefix>/bin/<program> reads
// <prefix>/share/<appDir>/. Header only, so the web server can share it without the engine.
#include <filesystem>
#include <string>

namespace eng {

inline std::filesystem::path programDataDir(const std::filesystem::path& exeDir, const std::string& appDir,
                                            const std::string& settingsFile) {
    std::error_code ec;
    if (std::filesystem::exists(exeDir / settingsFile, ec)) return exeDir;
    const std::filesystem::path shared = exeDir.parent_path() / "share" / appDir;
    if (std::filesystem::exists(shared / settingsFile, ec)) return shared;
    return exeDir;
}

}  // namespace eng
