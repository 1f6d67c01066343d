#pragma once
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace eng {

class Sprite;
class Texture;

// A list of pictures shown one after another, each for `delay` seconds.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithFiles(const std::vector<std::string>& files, float delay);
    ~Animation() override;

    void addSpriteFrameWithFile(const std::string& file);  // a missing picture is skipped
    void addTexture(Texture* tex);
    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    void setLoops(unsigned n) { loops_ = n ? n : 1; }
    unsigned getLoops() const { return loops_; }
    size_t frameCount() const { return frames_.size(); }
    Texture* frame(size_t i) const { return frames_[i].get(); }
    double duration() const { return delay_ * static_cast<double>(frames_.size()) * loops_; }

public:
    Animation() = default;

private:
    std::vector<RefPtr<Texture>> frames_;
    float delay_ = 0.1f;
    bool restore_ = false;
    unsigned loops_ = 1;
};

// Runs an animation on a sprite; when stopped or done with restore on, the sprite gets
// back the picture it had when the action started.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* a);
    RefPtr<Animation> animation_;
    RefPtr<Texture> original_;
    long shown_ = -1;
};

}  // namespace eng
