#pragma once
#include <functional>
#include <string>

#include "engine/render/NineSlice.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// A horizontal slider: bar, progress part (drawn from the left up to the ball) and a
// ball. Percent 0 to 100 follows the finger from the touch on.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball, const std::string& progress = "");
    ~Slider() override;

    void loadBarTexture(const std::string& file);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void loadProgressBarTexture(const std::string& file);

    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max) { max_ = max > 0 ? max : 100; }
    void addEventListener(EventCallback cb) { eventCallback_ = std::move(cb); }

    // The ball reaches past the bar's ends, so touches on it count.
    bool hitTest(Vec2 world) const override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    Slider();

private:
    void onTouchAt(TouchPhase phase, Vec2 world) override;
    void emit(EventType t);
    int percentAt(Vec2 world) const;

    RefPtr<NineSlice> bar_;
    RefPtr<NineSlice> progress_;
    RefPtr<NineSlice> ball_;
    RefPtr<NineSlice> ballPressed_;
    RefPtr<NineSlice> ballDisabled_;
    int percent_ = 0;
    int max_ = 100;
    EventCallback eventCallback_;
};

}  // namespace eng::ui
