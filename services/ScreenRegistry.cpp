#include "services/ScreenRegistry.h"

#include <map>

namespace ScreenRegistry {
namespace {
std::map<std::string, Factory>& table() {
    static std::map<std::string, Factory> factories;
    return factories;
}
std::map<std::string, LayerFactory>& layers() {
    static std::map<std::string, LayerFactory> factories;
    return factories;
}
}  // namespace

void add(const std::string& name, Factory factory) { table()[name] = std::move(factory); }

void remove(const std::string& name) { table().erase(name); }

bool has(const std::string& name) {
    auto it = table().find(name);
    return it != table().end() && it->second;
}

eng::Scene* create(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end() || !it->second) return nullptr;
    return it->second();
}

void addLayer(const std::string& name, LayerFactory factory) { layers()[name] = std::move(factory); }

eng::Node* createLayer(const std::string& name) {
    auto it = layers().find(name);
    if (it == layers().end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace ScreenRegistry
