#pragma once
// Screens open one another by name through this table, so no screen includes another.
// Each screen folder registers its factories once at launch (see app/AppDelegate.cpp).
#include <functional>
#include <string>

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace ScreenRegistry {

using Factory = std::function<eng::Scene*()>;

// A later add under the same name replaces the earlier one (tests swap in their own).
void add(const std::string& name, Factory factory);
void remove(const std::string& name);
bool has(const std::string& name);
// A new scene of that screen, or nullptr when nothing is registered under the name.
eng::Scene* create(const std::string& name);

// Layers laid over another screen (explanations, small dialogs), by name the same way.
using LayerFactory = std::function<eng::Node*()>;
void addLayer(const std::string& name, LayerFactory factory);
// A new, unattached layer, or nullptr when nothing is registered under the name.
eng::Node* createLayer(const std::string& name);

}  // namespace ScreenRegistry
