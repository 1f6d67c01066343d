#pragma once
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Application.h"

namespace testing_support {

// The game, headless, in this test process: software rendering, virtual clock, an
// in-memory store and the generated assets. One per test; the destructor tears it down.
class HeadlessApp {
public:
    // withDelegate: run the game's launch (design resolution, search paths, first scene);
    // otherwise only the engine, with the given design size.
    explicit HeadlessApp(eng::DeviceProfile device = {}, bool withDelegate = true);
    // The engine alone under other application names.
    explicit HeadlessApp(const eng::AppIdentity& identity);
    ~HeadlessApp();

    void frames(int n);
    void seconds(double s);
    void tap(float x, float y);
    void press(eng::TouchPhase phase, float x, float y);
    bool tapNode(const std::string& name);
    // Front-most visible node with this name, or nullptr.
    eng::Node* findNode(const std::string& name) const;
    std::string runningLayerClass() const;
    // Colour of the pixel under a design point after drawing the current frame.
    struct Rgb { int r, g, b; };
    Rgb pixelAt(float x, float y);

private:
    HeadlessApp(eng::DeviceProfile device, bool withDelegate, const eng::AppIdentity& identity);
    std::unique_ptr<eng::ApplicationDelegate> delegate_;
};

}  // namespace testing_support
