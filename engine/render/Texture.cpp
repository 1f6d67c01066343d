#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"

namespace eng {

Texture* Texture::create(SDL_Texture* tex) {
    if (!tex) return nullptr;
    auto* t = new Texture();
    t->tex_ = tex;
    SDL_QueryTexture(tex, nullptr, nullptr, &t->w_, &t->h_);
    t->stored_ = {0, 0, t->w_, t->h_};
    t->autorelease();
    return t;
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const PictureTrim& trim) {
    if (!surface || !Renderer::shared().sdl()) return nullptr;
    Texture* t = create(SDL_CreateTextureFromSurface(Renderer::shared().sdl(), surface));
    if (!t) return nullptr;
    t->opaque_ = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette;
    if (trim.trimmed() && trim.stored.w == t->w_ && trim.stored.h == t->h_) {
        t->w_ = trim.logicalW;
        t->h_ = trim.logicalH;
        t->stored_ = trim.stored;
    }
    return t;
}

Texture::~Texture() {
    if (!tex_) return;
    Renderer::shared().forgetTexture(tex_);
    SDL_DestroyTexture(tex_);
}

}  // namespace eng
