#pragma once
#include "engine/core/Scene.h"

namespace eng {

// A scene that animates from the running scene to a new one, then hands over to it.
// Touches are off while it runs.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* inScene() const { return in_.get(); }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& r, const VisitState& parent) override;

protected:
    void initWith(double duration, Scene* in);
    virtual void drawFrame(Renderer& r, const VisitState& parent, float progress) = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    double duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

// Fades the old scene out to a colour, then the new scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(double duration, Scene* in, Color3B color = Color3B::black());

protected:
    void drawFrame(Renderer& r, const VisitState& parent, float progress) override;
    Color3B color_;
};

// The new scene slides in from the left (or right) edge, pushing the old one out.
class TransitionSlide : public TransitionScene {
public:
    enum class From { Left, Right };
    static TransitionSlide* create(double duration, Scene* in, From from);

protected:
    void drawFrame(Renderer& r, const VisitState& parent, float progress) override;
    From from_ = From::Left;
};

inline TransitionSlide* TransitionSlideInL(double d, Scene* s) {
    return TransitionSlide::create(d, s, TransitionSlide::From::Left);
}
inline TransitionSlide* TransitionSlideInR(double d, Scene* s) {
    return TransitionSlide::create(d, s, TransitionSlide::From::Right);
}

}  // namespace eng
