#include "engine/core/Director.h"

#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace eng {

Director& Director::shared() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* d = new Director();
    return *d;
}

void Director::setDesignResolution(Size design) { design_ = design; }

void Director::runWithScene(Scene* s) {
    if (running_ || next_) {
        replaceScene(s);
        return;
    }
    replaceScene(s);
    setNextScene();
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    s->retain();
    if (next_) next_->release();
    next_ = s;
    nextIsPop_ = false;
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    if (running_) {
        running_->retain();
        stack_.push_back(running_);
    }
    s->retain();
    if (next_) next_->release();
    next_ = s;
    nextIsPop_ = true;  // the pushed-over scene is kept, not cleaned up
}

void Director::popScene() {
    if (stack_.empty()) {
        end();
        return;
    }
    Scene* s = stack_.back();
    stack_.pop_back();
    if (next_) next_->release();
    next_ = s;  // the stack's reference moves to next_
    nextIsPop_ = false;
}

void Director::setNextScene() {
    Scene* next = next_;
    next_ = nullptr;
    bool keepOld = nextIsPop_;
    nextIsPop_ = false;
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_);
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    bool alreadyEntered = runningTransition && runningTransition->inScene() == next;

    TouchDispatcher::shared().cancelAll();
    Scene* old = running_;
    running_ = next;
    if (old) {
        if (!nextIsTransition) {
            old->onExitTransitionDidStart();
            old->onExit();
            // A replaced scene drops its pending timers and actions.
            if (!keepOld) old->cleanup();
        }
        old->release();
    }
    if (!alreadyEntered) {
        next->onEnter();
        if (!nextIsTransition) next->onEnterTransitionDidFinish();
    }
}

void Director::addFrameHook(const std::string& name, std::function<void(float)> fn) {
    for (auto& h : hooks_)
        if (h.first == name) {
            h.second = std::move(fn);
            return;
        }
    hooks_.emplace_back(name, std::move(fn));
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    ++frames_;
    for (auto& h : hooks_) h.second(dt);
    scheduler_.update(dt);
    actions_.update(dt);
    if (next_) setNextScene();
    ReleasePool::shared().drain();
}

void Director::drawScene(Renderer& r) {
    r.beginFrame();
    if (running_) running_->visit(r, VisitState{});
    r.endFrame();
}

void Director::reset() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    for (Scene* s : stack_) {
        s->cleanup();
        s->release();
    }
    stack_.clear();
    TouchDispatcher::shared().removeAll();
    ReleasePool::shared().drain();
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    ReleasePool::shared().drain();
    ended_ = false;
    animating_ = true;
    frames_ = 0;
}

}  // namespace eng
