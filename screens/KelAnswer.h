#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

// The full answer of the current step: its walkthrough page in a web view.
class KelAnswer : public eng::Layer {
public:
    enum Tag { kClose = 2 };

    static eng::Scene* createScene();
    static KelAnswer* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    // The page of a step: the site's base, the language segment unless the language
    // is Japanese, the walkthrough path, the step's url and a final slash.
    static std::string pageUrl(const std::string& base, const std::string& language, const std::string& stepUrl);
    const std::string& url() const { return url_; }

    void onEnter() override;
    KelAnswer() = default;

private:
    std::string url_;
    bool android_ = false;
    bool shown_ = false;
};
