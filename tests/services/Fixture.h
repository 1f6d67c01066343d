#pragma once
// A throw-away data directory and resource root ("res" on the search path) for the
// service tests, and small SQLite files written by the tests themselves.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"

class ServiceDirs {
public:
    ServiceDirs() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kaloa-services-XXXXXX").string();
        root_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        std::filesystem::create_directories(root_ + "/resources/res");
        auto& fu = eng::FileUtils::shared();
        fu.setResourceRoot(root_ + "/resources");
        fu.clearSearchPaths();
        fu.addSearchPath("res");
        fu.setWritablePath(root_ + "/data");
        eng::Store::shared().clear();
        eng::AssetAudit::clear();
    }
    ~ServiceDirs() {
        eng::Store::shared().clear();
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    ServiceDirs(const ServiceDirs&) = delete;
    ServiceDirs& operator=(const ServiceDirs&) = delete;

    std::string asset(const std::string& name) const { return root_ + "/resources/res/" + name + ".sqlite"; }
    std::string working(const std::string& name) const { return root_ + "/data/" + name + ".db"; }

private:
    std::string root_;
};

// Runs a script of statements on the file (created when missing); false on any error.
inline bool runSql(const std::string& path, const std::string& script) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline bool auditedText(const std::string& text) {
    for (const auto& [kind, name] : eng::AssetAudit::missing())
        if (kind == "text" && name == text) return true;
    return false;
}
