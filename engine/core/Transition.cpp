/*
 * Plays a change of scene as a scene of its own: initWith() takes the running scene as the old
 * one, update() advances the time, and visit() turns it into a progress that a subclass draws in
 * drawFrame(). The new scene is entered at the start and the old one exits only in onExit(), since
 * both may be drawn in between.
 */
#include "engine/core/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace eng {

void TransitionScene::initWith(double duration, Scene* in) {
    duration_ = duration;
    in_ = in;
    Scene* running = Director::shared().getRunningScene();
    // Going to the scene already running leaves no old one, so onExit() does not exit and clean up
    // the scene it is handing over to.
    out_ = running != in ? running : nullptr;
}

TransitionScene::~TransitionScene() = default;

void TransitionScene::onEnter() {
    Scene::onEnter();
    TouchDispatcher::shared().setEnabled(false);
    if (out_) out_->onExitTransitionDidStart();
    if (in_) in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    TouchDispatcher::shared().setEnabled(true);
    if (out_) {
        out_->onExit();
        out_->cleanup();
        out_->setPosition(0, 0);
    }
    if (in_) {
        // A slide moves both scenes, so they are put back at the origin.
        in_->setPosition(0, 0);
        in_->onEnterTransitionDidFinish();
    }
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ + Scheduler::kEpsilon >= duration_) {
        finished_ = true;
        unscheduleUpdate();
        if (in_) Director::shared().replaceScene(in_.get());
    }
}

void TransitionScene::visit(Renderer& r, const VisitState& parent) {
    float p = duration_ > 0 ? static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)) : 1.f;
    drawFrame(r, parent, p);
}

TransitionFade* TransitionFade::create(double d, Scene* in, Color3B color) {
    auto* t = makeAuto<TransitionFade>();
    t->initWith(d, in);
    t->color_ = color;
    return t;
}

void TransitionFade::drawFrame(Renderer& r, const VisitState& parent, float p) {
    Scene* shown = p < 0.5f ? out_.get() : in_.get();
    if (shown) shown->visit(r, parent);
    // Progress 0.25 gives 0.5, an overlay alpha of 128 over the old scene; 0.75 gives the same
    // over the new one.
    float a = p < 0.5f ? p * 2 : (1 - p) * 2;
    Size s = Director::shared().getVisibleSize();
    r.fillQuad(parent.transform, s, {color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(a * 255))});
}

TransitionSlide* TransitionSlide::create(double d, Scene* in, From from) {
    auto* t = makeAuto<TransitionSlide>();
    t->initWith(d, in);
    t->from_ = from;
    return t;
}

void TransitionSlide::drawFrame(Renderer& r, const VisitState& parent, float p) {
    float w = Director::shared().getVisibleSize().width;
    float eased = 1.f - (1.f - p) * (1.f - p);  // ease out
    float dir = from_ == From::Left ? 1.f : -1.f;
    if (out_) {
        out_->setPosition(dir * w * eased, 0);
        out_->visit(r, parent);
    }
    if (in_) {
        // Keeps the two scenes edge to edge: with width 100 and half progress, eased is 0.75, so
        // from the left the old one stands at 75 and the new one at -25.
        in_->setPosition(dir * (w * eased - w), 0);
        in_->visit(r, parent);
    }
}

}  // namespace eng
