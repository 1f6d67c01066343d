#pragma once
// Screens open one another by name through this table, so no screen includes another.
// Every factory is one line in app/ScreenList.cpp, called once at launch.
#include <functional>
#include <string>

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace ScreenRegistry {

using Factory = std::function<eng::Scene*()>;
// Dialogs and pages laid over a running scene (the how-to page, the cannot-play dialog).
using OverlayFactory = std::function<eng::Node*()>;

// A later add under the same name replaces the earlier one (tests swap in their own).
void add(const std::string& name, Factory factory);
void remove(const std::string& name);
bool has(const std::string& name);
// A new scene of that screen, or nullptr when nothing is registered under the name.
eng::Scene* create(const std::string& name);

void addOverlay(const std::string& name, OverlayFactory factory);
void removeOverlay(const std::string& name);
// A new overlay node, or nullptr when nothing is registered under the name.
eng::Node* createOverlay(const std::string& name);

}  // namespace ScreenRegistry
