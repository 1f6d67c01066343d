/*
 * Frames are gathered into an Animation, and an Animate turns progress from 0 to 1 into a frame
 * index and puts that texture on its target sprite. startWithTarget() must run before update(),
 * since it resets the last shown index and saves the texture that update() and stop() may put
 * back. A target that is not a Sprite is accepted, but nothing is drawn on it.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {

Animation* Animation::create() { return makeAuto<Animation>(); }

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delay) {
    Animation* a = create();
    for (const auto& f : files) a->addSpriteFrameWithFile(f);
    a->setDelayPerUnit(delay);
    return a;
}

Animation::~Animation() = default;

void Animation::addSpriteFrameWithFile(const std::string& file) { addTexture(TextureCache::shared().addImage(file)); }

void Animation::addTexture(Texture* tex) {
    if (tex) frames_.emplace_back(tex);
}

// The duration is read once here, so frames, delay or loops changed later alter which frame
// update() picks but not the length passed to the base.
Animate::Animate(Animation* a) : IntervalAction(a ? a->duration() : 0), animation_(a) {}

Animate::~Animate() = default;

Animate* Animate::create(Animation* a) {
    auto* x = new Animate(a);
    x->autorelease();
    return x;
}

void Animate::startWithTarget(Node* target) {
    shown_ = -1;
    auto* s = dynamic_cast<Sprite*>(target);
    original_ = s ? s->getTexture() : nullptr;
    IntervalAction::startWithTarget(target);
}

void Animate::update(float p) {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s || !animation_ || animation_->frameCount() == 0) return;
    size_t n = animation_->frameCount();
    double total = static_cast<double>(n) * animation_->getLoops();
    long idx = static_cast<long>(std::floor(std::clamp(static_cast<double>(p), 0.0, 1.0) * total));
    // Progress 1 would land one past the end. With 4 frames and 2 loops the total is 8: progress
    // 0.6 gives index 4, frame 0 of the second loop, and progress 1 gives 8, cut to 7, frame 3.
    idx = std::min<long>(idx, static_cast<long>(total) - 1);
    long frame = idx % static_cast<long>(n);
    if (frame != shown_) {
        shown_ = frame;
        s->setTexture(animation_->frame(static_cast<size_t>(frame)));
    }
    if (p >= 1.f && animation_->getRestoreOriginalFrame() && original_) s->setTexture(original_.get());
}

void Animate::stop() {
    if (animation_ && animation_->getRestoreOriginalFrame() && original_)
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(original_.get());
    IntervalAction::stop();
}

}  // namespace eng
