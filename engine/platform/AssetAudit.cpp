/*
 * Keeps a process-wide record of missing assets. In the one shared Audit the set tells whether a
 * pair is new and the vector keeps the order of arrival; both change together under its mutex.
 */
#include "engine/platform/AssetAudit.h"

#include <mutex>
#include <set>

namespace eng {

namespace {

struct Audit {
    std::mutex mutex;  // loaders on worker threads may report too
    std::vector<std::pair<std::string, std::string>> order;
    std::set<std::pair<std::string, std::string>> seen;
};

Audit& audit() {
    static Audit a;
    return a;
}

}  // namespace

void AssetAudit::noteMissing(const std::string& kind, const std::string& name) {
    Audit& a = audit();
    std::lock_guard<std::mutex> lock(a.mutex);
    if (a.seen.emplace(kind, name).second) a.order.emplace_back(kind, name);
}

std::vector<std::pair<std::string, std::string>> AssetAudit::missing() {
    Audit& a = audit();
    std::lock_guard<std::mutex> lock(a.mutex);
    return a.order;
}

void AssetAudit::clear() {
    Audit& a = audit();
    std::lock_guard<std::mutex> lock(a.mutex);
    a.order.clear();
    a.seen.clear();
}

std::string AssetAudit::report() {
    std::string out;
    // Works on the copy that missing() makes under the lock. Holding the mutex here as well would
    // deadlock, since it is not recursive.
    for (const auto& [kind, name] : missing()) out += "missing " + kind + ": " + name + "\n";
    return out;
}

}  // namespace eng
