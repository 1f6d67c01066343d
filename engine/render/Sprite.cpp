/*
 * Draws a rectangle of a texture as a node whose content size follows that rectangle. The
 * factories build on create() and the setters, and a new texture resets the rectangle to the whole
 * picture, so a partial one must be set after it.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Texture.h"

namespace eng {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Sprite::~Sprite() = default;

Sprite* Sprite::create() { return makeAuto<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& r) {
    Sprite* s = create(file);
    // Without a picture the rectangle is dropped and the sprite stays empty.
    if (s->texture_) s->setTextureRect(r);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    Sprite* s = create();
    s->setTexture(tex);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex, const Rect& r) {
    Sprite* s = createWithTexture(tex);
    if (tex) s->setTextureRect(r);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    setTexture(TextureCache::shared().addImage(file));
}

void Sprite::setTexture(Texture* tex) {
    // Setting the same texture again keeps the current rectangle. Null removes the picture but
    // leaves rectangle and content size as they were.
    if (tex == texture_) return;
    texture_ = tex;
    if (tex) setTextureRect(Rect(0, 0, tex->size().width, tex->size().height));
}

void Sprite::setTextureRect(const Rect& r) {
    rect_ = r;
    setContentSize(r.size);
}

void Sprite::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!texture_) return;
    PixelRect src{static_cast<int>(rect_.origin.x), static_cast<int>(rect_.origin.y),
                 static_cast<int>(rect_.size.width), static_cast<int>(rect_.size.height)};
    Affine w = world;
    if (flipX_ || flipY_) {
        Affine f;
        // Mirrors inside the sprite's own box: at width 100, x = 10 lands on -10 + 100 = 90.
        if (flipX_) { f.a = -1; f.tx = contentSize_.width; }
        if (flipY_) { f.d = -1; f.ty = contentSize_.height; }
        w = world * f;
    }
    BlendMode blend = blend_;
    if (blend == BlendMode::Alpha && opacity == 255 && texture_->isOpaque()) blend = BlendMode::None;
    r.drawTexture(*texture_, src, contentSize_, w, color_, opacity, blend);
}

}  // namespace eng
