#pragma once
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Label;

// The desktop web view: loading an address hands it to the system browser (through
// the bridge's "openUrl") and the widget's rectangle shows a plain panel saying so,
// with the address. Removing the widget removes the panel.
class WebView : public Node {
public:
    static constexpr const char* kDefaultMessage = "The page is open in your web browser.";

    static WebView* create(const std::string& message = kDefaultMessage);
    void setMessage(const std::string& message);
    const std::string& getMessage() const { return message_; }

    void loadURL(const std::string& url);
    const std::string& getURL() const { return url_; }
    std::string displayedText() const override;

    void setContentSize(const Size& s) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

    // Lets the bridge's showWebView/removeWebView put a panel named "webView" over
    // the running scene, `height` tall and `top` below the top of the screen, with
    // the given message (the game passes its own language's text).
    static void installBridgeHooks(const std::string& message = kDefaultMessage);
    // The message is asked for each time a panel opens (it follows the language).
    static void installBridgeHooks(std::function<std::string()> message);

public:
    WebView() = default;

private:
    void layout();
    std::string message_;
    std::string url_;
    Label* text_ = nullptr;
    Label* address_ = nullptr;
};

}  // namespace eng
