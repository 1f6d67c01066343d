#pragma once
#include <functional>
#include <string>

#include "engine/core/Scene.h"

namespace eng {

class Label;

// A full-screen layer over the running scene that swallows every touch, with a
// panel and a close button. The services build their screens on it.
class ServiceOverlay : public Layer {
public:
    static constexpr int kZOrder = 200000;  // above the game's modal confirmations

    static ServiceOverlay* create(const std::string& name, const std::string& title, Size panel);
    // Adds the overlay to the running scene (under its name, replacing one already there).
    bool show();
    void close();

    Node* panel() const { return panel_; }
    Node* closeButton() const { return close_; }
    // Taps on the close button do nothing until this is true.
    void setCloseEnabled(bool on) { closeEnabled_ = on; }
    bool isCloseEnabled() const { return closeEnabled_; }
    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }
    // A text line in the panel, `row` counted from the top under the title.
    Label* addLine(const std::string& left, const std::string& right, int row);

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    ServiceOverlay() = default;

private:
    void build(const std::string& title, Size panel);
    Node* panel_ = nullptr;
    Node* close_ = nullptr;
    bool closeEnabled_ = true;
    bool closing_ = false;
    std::function<void()> onClose_;
};

}  // namespace eng
