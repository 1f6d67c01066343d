/*
 * Wraps SDL textures in reference-counted objects that own them from creation to destructor.
 */
#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"
#include "engine/render/RendererSdl.h"

namespace eng {

Texture* Texture::create(TextureHandle tex, bool opaque, const PictureTrim& trim) {
    if (!tex) return nullptr;
    auto* t = new Texture();
    t->tex_ = tex;
    SDL_QueryTexture(sdlTexture(tex), nullptr, nullptr, &t->w_, &t->h_);
    t->stored_ = {0, 0, t->w_, t->h_};
    t->opaque_ = opaque;
    // A trim counts only if its stored size matches: 80 x 60 pixels cut from 100 x 100 then
    // measure 100 x 100.
    if (trim.trimmed() && trim.stored.w == t->w_ && trim.stored.h == t->h_) {
        t->w_ = trim.logicalW;
        t->h_ = trim.logicalH;
        t->stored_ = trim.stored;
    }
    t->autorelease();
    return t;
}

Texture* textureFromSurface(SDL_Surface* surface, const PictureTrim& trim) {
    SDL_Renderer* sdl = sdlRenderer(Renderer::shared());
    if (!surface || !sdl) return nullptr;
    // Palette entries can be transparent, so such pictures are not taken as opaque.
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette;
    return Texture::create(textureHandle(SDL_CreateTextureFromSurface(sdl, surface)), opaque, trim);
}

Texture::~Texture() {
    if (!tex_) return;
    // Forgotten first, since SDL may reuse the address for a later texture.
    Renderer::shared().forgetTexture(tex_);
    SDL_DestroyTexture(sdlTexture(tex_));
}

}  // namespace eng
