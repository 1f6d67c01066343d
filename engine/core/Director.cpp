/*
 * Owns the running scene, the stack of scenes beneath it and the frame loop. Scene requests only
 * fill next_; the switch happens late in mainLoop, after timers and actions, so a callback can ask
 * for a new scene without losing the current one midway. A first scene started through
 * runWithScene is the exception and is entered at once. The release pool drains last, keeping
 * objects let go during the frame valid until then.
 */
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

// Requests do not queue up: the last one made before the switch wins.
void Director::replaceScene(Scene* s) {
    if (!s) return;
    next_ = s;
    nextIsPop_ = false;
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    if (running_) stack_.push_back(running_);
    next_ = s;
    nextIsPop_ = true;  // the pushed-over scene is kept, not cleaned up
}

void Director::popScene() {
    if (stack_.empty()) {
        end();
        return;
    }
    // The scene being left is cleaned up at the switch, since nextIsPop_ is false here.
    next_ = std::move(stack_.back());
    stack_.pop_back();
    nextIsPop_ = false;
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(next_);
    // Cleared before any scene callback runs, so a request made from onEnter or onExit survives
    // for the next switch.
    next_ = nullptr;
    bool keepOld = nextIsPop_;
    nextIsPop_ = false;
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_.get());
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // A transition that hands over to its own incoming scene has entered that scene before, so
    // onEnter must not run a second time.
    bool alreadyEntered = runningTransition && runningTransition->inScene() == next.get();

    TouchDispatcher::shared().cancelAll();
    RefPtr<Scene> old = std::move(running_);
    running_ = next;
    if (old) {
        // With a transition coming in, the old scene gets no exit calls or cleanup here.
        if (!nextIsTransition) {
            old->onExitTransitionDidStart();
            old->onExit();
            // A replaced scene drops its pending timers and actions.
            if (!keepOld) old->cleanup();
        }
        old = nullptr;
    }
    if (!alreadyEntered) {
        next->onEnter();
        if (!nextIsTransition) next->onEnterTransitionDidFinish();
    }
}

void Director::addFrameHook(const std::string& name, std::function<void(float)> fn) {
    for (auto& h : hooks_)
        if (h.first == name) {
            // A known name swaps the function in place and keeps its turn in the order.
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
    next_ = nullptr;
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_ = nullptr;
    }
    // Stacked scenes get cleanup without onExit, unlike the running one.
    for (const RefPtr<Scene>& s : stack_) s->cleanup();
    stack_.clear();
    TouchDispatcher::shared().removeAll();
    ReleasePool::shared().drain();
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    // Drains again for the actions that removeAllActions has just handed over for release.
    ReleasePool::shared().drain();
    ended_ = false;
    animating_ = true;
    frames_ = 0;
}

}  // namespace eng
