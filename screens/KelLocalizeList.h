#pragma once
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

// The language list: eight buttons, each in its language's own name. Choosing one,
// or only closing the list, fixes the language, and the list returns to the settings
// it came from (the escape game's or the block puzzle's).
class KelLocalizeList : public eng::LayerColor {
public:
    enum Tag { kClose = 0 };

    static eng::Scene* createScene();
    static KelLocalizeList* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    KelLocalizeList() = default;
};
