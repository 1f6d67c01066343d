/*
 * Keeps two tables from names to factories, one for scenes and one for overlays, and builds a new
 * object at each request.
 */
#include "services/ScreenRegistry.h"

#include <map>

namespace ScreenRegistry {
namespace {

// Each factory type gets its own map, so a scene and an overlay may share a name. The map is
// created on first use.
template <typename F>
std::map<std::string, F>& table() {
    static std::map<std::string, F> factories;
    return factories;
}

template <typename F>
auto build(const std::string& name) -> decltype(std::declval<F>()()) {
    auto& t = table<F>();
    auto it = t.find(name);
    // An empty std::function would throw when called, so it counts as not registered.
    if (it == t.end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace

void add(const std::string& name, Factory factory) { table<Factory>()[name] = std::move(factory); }

void remove(const std::string& name) { table<Factory>().erase(name); }

bool has(const std::string& name) {
    auto it = table<Factory>().find(name);
    return it != table<Factory>().end() && it->second;
}

eng::Scene* create(const std::string& name) { return build<Factory>(name); }

void addOverlay(const std::string& name, OverlayFactory factory) {
    table<OverlayFactory>()[name] = std::move(factory);
}

void removeOverlay(const std::string& name) { table<OverlayFactory>().erase(name); }

eng::Node* createOverlay(const std::string& name) { return build<OverlayFactory>(name); }

}  // namespace ScreenRegistry
