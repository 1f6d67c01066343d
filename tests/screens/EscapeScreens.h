#pragma once
// What the tests of the screens around the escape share: a stand-in for the system
// browser, stand-in screens that count their openings, and a small hint table.
#include <map>
#include <string>
#include <vector>

#include "ScreenFixture.h"

namespace eng {
class Node;
}

// Records the addresses the game hands to the platform's "openUrl" instead of
// starting a browser.
struct BrowserSpy {
    BrowserSpy();
    ~BrowserSpy();
    std::vector<std::string> opened;
};

class EscapeScreens : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the game again on another platform, with the same stand-ins and spy.
    void restartOn(eng::Platform platform);
    // Caption of a button: the text of its first label.
    std::string captionOf(const std::string& name) const;
    // Replaces the running scene with the registered screen and lets it start.
    void open(const std::string& name);
    // Registers a plain stand-in under `name` (KelGame, KelBonus, BlxSet...);
    // opened[name] counts how often it was created.
    void standIn(const std::string& name);
    // Writes the hint working database from rows "flag|picture1|text1_en|text1_fr|
    // overlay1_1|url", empty fields as NULL; the title is never shown, so it stays.
    void writeHints(const std::vector<std::string>& rows);
    // The running scene's layer.
    eng::Node* layer() const;
    int countNamed(const std::string& name) const;
    bool tapNode(const std::string& name) { return app->tapNode(name); }

    std::map<std::string, int> opened;
    std::unique_ptr<BrowserSpy> browser;
};
