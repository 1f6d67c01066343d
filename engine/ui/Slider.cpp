/*
 * Turns touches on a bar into a clamped percentage and draws bar, progress and ball from it. Touch
 * phases arrive from the Widget base through onTouchAt, which maps the finger to a value, stores
 * it and then reports to the slider's own callback. Drawing keeps no positions: each frame derives
 * the progress width and the ball's place from percent_ and max_. The bar's picture sets the
 * content size on which both hit testing and mapping depend.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace eng::ui {

namespace {
// An empty file name clears the slot, which is how optional pictures are left out.
void setPicture(RefPtr<NineSlice>& slot, const std::string& file) {
    Texture* t = file.empty() ? nullptr : TextureCache::shared().addImage(file);
    slot = t ? NineSlice::createWithTexture(t) : nullptr;
}

void drawPicture(Renderer& r, NineSlice* s, const Affine& world, Vec2 at, float widthFraction, Color3B c,
                 uint8_t opacity) {
    if (!s || !s->getTexture() || widthFraction <= 0) return;
    Texture* t = s->getTexture();
    Affine w = world;
    // The offset goes through the linear part of the matrix, so it follows the node's scale and
    // rotation.
    w.tx += world.a * at.x + world.c * at.y;
    w.ty += world.b * at.x + world.d * at.y;
    // The source strip is whole pixels and at least 1, while the drawn width keeps its fraction:
    // 40 px at 0.01 gives 0.4, which rounds to 0 and is raised to 1.
    int srcW = std::max(1, static_cast<int>(std::lround(t->width() * widthFraction)));
    Size size{t->width() * widthFraction, static_cast<float>(t->height())};
    r.drawTexture(*t, PixelRect{0, 0, srcW, t->height()}, size, w, c, opacity);
}
}  // namespace

Slider::Slider() = default;

Slider::~Slider() = default;

Slider* Slider::create() { return makeAuto<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball, const std::string& progress) {
    Slider* s = create();
    s->loadBarTexture(bar);
    s->loadSlidBallTextures(ball, ball);
    s->loadProgressBarTexture(progress);
    return s;
}

void Slider::loadBarTexture(const std::string& file) {
    setPicture(bar_, file);
    setContentSize(bar_ ? bar_->getOriginalSize() : Size{});
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    setPicture(ball_, normal);
    setPicture(ballPressed_, pressed);
    setPicture(ballDisabled_, disabled);
}

void Slider::loadProgressBarTexture(const std::string& file) { setPicture(progress_, file); }

void Slider::setPercent(int p) { percent_ = std::clamp(p, 0, max_); }

bool Slider::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    Size ball = ball_ ? ball_->getOriginalSize() : Size{};
    // With a 300 x 20 bar and a 40 x 60 ball both pads are 20, so x from -20 to 320 and y from -20
    // to 40 count.
    float padX = ball.width / 2, padY = std::max(0.f, (ball.height - contentSize_.height) / 2);
    return p.x >= -padX && p.x <= contentSize_.width + padX && p.y >= -padY && p.y <= contentSize_.height + padY;
}

int Slider::percentAt(Vec2 world) const {
    // Without a bar the width is 0; keeping the current value avoids dividing by it.
    if (contentSize_.width <= 0) return percent_;
    float x = convertToNodeSpace(world).x;
    // On a 300 wide bar with max_ 100, x = 150 gives 50, and x = -20 on the ball's overhang gives
    // -7, clamped to 0.
    return std::clamp(static_cast<int>(std::lround(x / contentSize_.width * max_)), 0, max_);
}

void Slider::emit(EventType t) {
    if (eventCallback_) {
        // Calls a copy, so a handler that replaces the callback does not destroy the function it
        // is running in.
        auto cb = eventCallback_;
        cb(this, t);
    }
}

void Slider::onTouchAt(TouchPhase phase, Vec2 world) {
    // Holds the slider through the handlers, since Began emits twice and the first handler may
    // release it.
    RefPtr<Slider> keep(this);
    switch (phase) {
        case TouchPhase::Began:
            setPercent(percentAt(world));
            emit(EventType::ON_SLIDEBALL_DOWN);
            emit(EventType::ON_PERCENTAGE_CHANGED);
            break;
        case TouchPhase::Moved:
            setPercent(percentAt(world));
            emit(EventType::ON_PERCENTAGE_CHANGED);
            break;
        // Lifting does not read the position again; the value from the last Began or Moved stands.
        case TouchPhase::Ended: emit(EventType::ON_SLIDEBALL_UP); break;
        case TouchPhase::Cancelled: emit(EventType::ON_SLIDEBALL_CANCEL); break;
    }
}

void Slider::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    float f = max_ > 0 ? static_cast<float>(percent_) / max_ : 0.f;
    float h = contentSize_.height;
    drawPicture(r, bar_.get(), world, {0, 0}, 1.f, color_, opacity);
    if (progress_) {
        float ph = progress_->getOriginalSize().height;
        drawPicture(r, progress_.get(), world, {0, (h - ph) / 2}, f, color_, opacity);
    }
    // A missing state picture falls back to the normal ball.
    NineSlice* ball = !isEnabled() && ballDisabled_ ? ballDisabled_.get()
                      : (isHighlighted() && ballPressed_ ? ballPressed_.get() : ball_.get());
    if (ball) {
        Size b = ball->getOriginalSize();
        // The ball's centre sits on the value: bar 300, ball 40, f 0.5 puts its left edge at 130.
        // At 0 and 1 half of it hangs over the end.
        drawPicture(r, ball, world, {f * contentSize_.width - b.width / 2, (h - b.height) / 2}, 1.f, color_, opacity);
    }
}

}  // namespace eng::ui
