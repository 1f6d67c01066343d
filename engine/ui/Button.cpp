/*
 * Draws a button from up to three nine-slice pictures and an optional title label that is added as
 * a child. Loading a picture, setting a size or switching nine-slice mode all end in
 * refreshSize(), which settles the content size, resizes the pictures and recentres the title.
 * Which picture appears is worked out from the widget's state on each draw, while the pressed zoom
 * is applied in visit() so that it covers the children too.
 */
#include "engine/ui/Button.h"

#include "engine/render/Texture.h"

namespace eng::ui {

namespace {
// Leaves the slot null for an empty name or a texture that doesn't load, so users of the slot must
// test it. A new NineSlice replaces the old one and its insets, which is why the loaders apply
// custom insets again.
void setPicture(RefPtr<NineSlice>& slot, const std::string& file) {
    Texture* t = file.empty() ? nullptr : TextureCache::shared().addImage(file);
    slot = t ? NineSlice::createWithTexture(t) : nullptr;
}

bool isFontFile(const std::string& n) {
    auto ends = [&](const char* s) {
        std::string e = s;
        // The length test comes first because the unsigned subtraction would wrap for a name
        // shorter than the ending.
        return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".ttf") || ends(".otf") || ends(".ttc");
}
}  // namespace

Button::Button() = default;

Button::~Button() = default;

Button* Button::create() { return makeAuto<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    setPicture(normal_, file);
    if (normal_ && customInsets_) normal_->setCapInsets(insets_);
    refreshSize();
}

void Button::loadTexturePressed(const std::string& file) {
    setPicture(pressed_, file);
    if (pressed_ && customInsets_) pressed_->setCapInsets(insets_);
    refreshSize();
}

void Button::loadTextureDisabled(const std::string& file) {
    setPicture(disabled_, file);
    if (disabled_ && customInsets_) disabled_->setCapInsets(insets_);
    refreshSize();
}

void Button::setScale9Enabled(bool on) {
    scale9_ = on;
    refreshSize();
}

void Button::setCapInsets(const Rect& insets) {
    insets_ = insets;
    customInsets_ = true;  // also for pictures loaded later
    for (NineSlice* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setCapInsets(insets);
}

// The request is kept even while it has no effect. With a 60x20 normal picture and nine-slice off,
// asking for 200x80 leaves 60x20; turning nine-slice on later gives 200x80.
void Button::setContentSize(const Size& s) {
    customSize_ = true;
    requested_ = s;
    refreshSize();
}

void Button::refreshSize() {
    // With no picture and no requested size, the present size stays.
    Size size = contentSize_;
    if (scale9_ && customSize_) size = requested_;
    else if (normal_) size = normal_->getOriginalSize();
    else if (customSize_) size = requested_;
    // The base version is called on purpose: this class's override would record the size as a
    // request and call refreshSize() again without end.
    Node::setContentSize(size);
    for (NineSlice* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setContentSize(scale9_ ? size : s->getOriginalSize());
    placeTitle();
}

void Button::placeTitle() {
    if (title_) title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void Button::setTitleText(const std::string& text) {
    // The label is made on first use with the font and size stored so far; later calls only change
    // its string, so its colour survives.
    if (!title_) {
        title_ = isFontFile(titleFont_) ? Label::createWithTTF(text, titleFont_, titleSize_)
                                        : Label::createWithSystemFont(text, titleFont_, titleSize_);
        title_->setHorizontalAlignment(TextHAlignment::CENTER);
        addChild(title_, 1);
        placeTitle();
        return;
    }
    title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& name) {
    titleFont_ = name;
    if (!title_) return;
    if (isFontFile(name)) title_->setTTFFont(name);
    else title_->setSystemFontName(name);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(Color3B c) {
    // An empty title is created so that there is a label to hold the colour.
    if (!title_) setTitleText("");
    title_->setTextColor({c.r, c.g, c.b, 255});
}

// A disabled button never shows the pressed picture. The result is null when the chosen slot falls
// back to an empty normal_.
NineSlice* Button::current() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isEnabled() && isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

// Nothing to update here, since draw() and visit() read the press state afresh.
void Button::onPressStateChanged() {}

void Button::visit(Renderer& r, const VisitState& parent) {
    if (!(isPressedActionEnabled() && isHighlighted() && isEnabled())) {
        Widget::visit(r, parent);
        return;
    }
    // Zoom about the centre, children included, without touching the node's own scale.
    float k = 1.f + zoomScale_;
    // The translation keeps the centre fixed: at width 100 and k 1.1, cx is 50 and the offset -5,
    // so x = 50 maps to 55 - 5 = 50.
    float cx = contentSize_.width / 2, cy = contentSize_.height / 2;
    Affine local = nodeToParentTransform();
    Affine zoom{k, 0, 0, k, cx - k * cx, cy - k * cy};
    VisitState shifted = parent;
    // When the node's own transform is applied after this one, the inverse cancels against it and
    // leaves parent * local * zoom.
    shifted.transform = parent.transform * local * zoom * local.inverse();
    Widget::visit(r, shifted);
}

void Button::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (NineSlice* s = current()) {
        s->setColor(color_);
        if (scale9_) {
            s->draw(r, world, opacity);
        } else {
            // Unstretched: the picture at its own size, centred on the content rectangle.
            Size o = s->getOriginalSize();
            Affine at = world;
            // A 60x20 picture in a 100x40 button is offset by (20, 10). The offset goes through
            // world's linear part so that it follows rotation and scale.
            float ox = (contentSize_.width - o.width) / 2, oy = (contentSize_.height - o.height) / 2;
            at.tx += world.a * ox + world.c * oy;
            at.ty += world.b * ox + world.d * oy;
            Texture* t = s->getTexture();
            r.drawTexture(*t, PixelRect{0, 0, t->width(), t->height()}, o, at, color_, opacity);
        }
    }
}

}  // namespace eng::ui
