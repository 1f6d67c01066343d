/*
 * Makes plain copies of texture pixels, without blending, colour or opacity, for the caches that
 * keep scaled pictures. Both routes run through copyPlainly: scaleIntoTarget hands the new target
 * texture to its caller, while TexturePixels::read copies into a scratch target it keeps and reads
 * that back into memory. Ownership lies with ScaledTexture, which destroys its texture on reset,
 * so a handle put into one must not be destroyed elsewhere.
 */
#include "engine/render/ScaleOnce.h"

#include <algorithm>

#include "engine/render/RendererSdl.h"

namespace eng {

namespace {

// `from` of `source` copied into `to` of `target` as it is (no blending, colour or
// opacity), then, with `readBack`, `to` read into it; the render target is left as it was.
bool copyPlainly(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& from, SDL_Texture* target, const SDL_Rect& to,
                 Uint32 format, uint32_t* readBack) {
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    bool ok = SDL_SetRenderTarget(r, target) == 0;
    if (ok) {
        // A clip rectangle still in force would cut off part of the copy.
        SDL_RenderSetClipRect(r, nullptr);
        // These settings stay on the source afterwards; a later draw sets the blending, colour and
        // opacity it needs.
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        ok = SDL_RenderCopy(r, source, &from, &to) == 0;
        if (ok && readBack) ok = SDL_RenderReadPixels(r, &to, format, readBack, to.w * 4) == 0;
        // SDL may queue the copy. Reading pixels back runs the queue by itself; without a read it
        // is run here, while source and target surely exist.
        if (!readBack) SDL_RenderFlush(r);
    }
    SDL_SetRenderTarget(r, previous);
    return ok;
}

}  // namespace

TextureHandle scaleIntoTarget(RendererHandle handle, TextureHandle sourceHandle, const PixelRect& src, int w, int h) {
    SDL_Renderer* r = sdlRenderer(handle);
    SDL_Texture* source = sdlTexture(sourceHandle);
    Uint32 format = 0;
    if (w <= 0 || h <= 0 || SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* out = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!out) return nullptr;
    if (!copyPlainly(r, source, toSdl(src), out, {0, 0, w, h}, format, nullptr)) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    return textureHandle(out);
}

uint32_t linearlyScaledFormat(TextureHandle texture) {
    Uint32 format = 0;
    if (SDL_QueryTexture(sdlTexture(texture), &format, nullptr, nullptr, nullptr) != 0) return 0;
    // Four bytes a pixel is not enough: ARGB2101010 has that size too, but ten bits a colour
    // channel.
    const bool eightBitChannels = !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
                                  SDL_BYTESPERPIXEL(format) == 4 && format != SDL_PIXELFORMAT_ARGB2101010;
    return eightBitChannels ? format : 0;
}

const uint32_t* TexturePixels::read(RendererHandle handle, TextureHandle sourceHandle, const PixelRect& rect) {
    SDL_Renderer* r = sdlRenderer(handle);
    SDL_Texture* source = sdlTexture(sourceHandle);
    Uint32 format = 0, targetFormat = 0;
    if (rect.w <= 0 || rect.h <= 0 || SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0 ||
        SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    int targetW = 0, targetH = 0;
    if (target_) SDL_QueryTexture(sdlTexture(target_.get()), &targetFormat, nullptr, &targetW, &targetH);
    // The scratch target grows on each side separately and does not shrink: one of 100 x 50 asked
    // for 60 x 80 becomes 100 x 80. A change of format also makes a new one.
    if (!target_ || targetFormat != format || targetW < rect.w || targetH < rect.h) {
        target_.reset();
        targetW = std::max(targetW, rect.w);
        targetH = std::max(targetH, rect.h);
        target_.reset(textureHandle(SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, targetW, targetH)));
        if (!target_) return nullptr;
    }
    // Sized for the rectangle, not the larger target, so rows lie rect.w apart.
    pixels_.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h));
    const bool ok =
        copyPlainly(r, source, toSdl(rect), sdlTexture(target_.get()), {0, 0, rect.w, rect.h}, format, pixels_.data());
    return ok ? pixels_.data() : nullptr;
}

void TexturePixels::clear() {
    target_.reset();
    pixels_ = {};
}

}  // namespace eng

namespace eng {

// A failed query counts as changeable, so nothing is cached for such a texture.
bool pixelsNeverChange(TextureHandle texture) {
    int access = -1;
    return SDL_QueryTexture(sdlTexture(texture), nullptr, &access, nullptr, nullptr) == 0 &&
           access == SDL_TEXTUREACCESS_STATIC;
}

ScaledTexture& ScaledTexture::operator=(ScaledTexture&& o) noexcept {
    if (this != &o) {
        // Destroys the texture held so far; the source is then emptied so that its destructor
        // leaves the moved one alone.
        reset(o.texture_);
        o.texture_ = nullptr;
    }
    return *this;
}

void ScaledTexture::reset(TextureHandle t) {
    // Resetting to the handle already held must not destroy it.
    if (texture_ && texture_ != t) SDL_DestroyTexture(sdlTexture(texture_));
    texture_ = t;
}

size_t ScaledTexture::bytes() const {
    int w = 0, h = 0;
    if (!texture_ || SDL_QueryTexture(sdlTexture(texture_), nullptr, nullptr, &w, &h) != 0) return 0;
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

}  // namespace eng
