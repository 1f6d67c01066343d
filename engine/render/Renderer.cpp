#include "engine/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

Renderer& Renderer::shared() {
    static Renderer* r = new Renderer();
    return *r;
}

bool Renderer::initWindow(const std::string& title, int frameW, int frameH, float windowScale, int width,
                          int height) {
    if (windowScale <= 0.f) {
        // Fit the screen: at most 90 % of the usable display height.
        SDL_Rect usable{0, 0, frameW, frameH};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 800};
        windowScale = std::min({1.f, 0.9f * usable.h / frameH, 0.9f * usable.w / frameW});
    }
    int w = std::max(1, static_cast<int>(std::lround(frameW * windowScale)));
    int h = std::max(1, static_cast<int>(std::lround(frameH * windowScale)));
    if (width > 0 && height > 0) {
        w = width;
        h = height;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        eng::logError("cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        eng::logError("cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return true;
}

bool Renderer::initHeadless(int frameW, int frameH) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return sdl_ != nullptr;
}

void Renderer::shutdown() {
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    sdl_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
}

void Renderer::setDesignSize(Size design) { design_ = design; }

static void outputSize(SDL_Renderer* r, int& w, int& h) {
    w = h = 1;
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
}

float Renderer::scale() const {
    int w, h;
    outputSize(sdl_, w, h);
    if (design_.width <= 0 || design_.height <= 0) return 1.f;
    return std::min(w / design_.width, h / design_.height);
}

SDL_Rect Renderer::viewport() const {
    int w, h;
    outputSize(sdl_, w, h);
    float s = scale();
    int vw = static_cast<int>(std::lround(design_.width * s));
    int vh = static_cast<int>(std::lround(design_.height * s));
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Vec2 Renderer::pixelToDesign(float px, float py) const {
    SDL_Rect v = viewport();
    float s = scale();
    return {(px - v.x) / s, design_.height - (py - v.y) / s};
}

Vec2 Renderer::designToPixel(Vec2 p) const {
    SDL_Rect v = viewport();
    float s = scale();
    return {v.x + p.x * s, v.y + (design_.height - p.y) * s};
}

void Renderer::beginFrame() {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    SDL_Rect v = viewport();
    SDL_RenderSetClipRect(sdl_, &v);
}

void Renderer::endFrame() {
    if (window_) SDL_RenderPresent(sdl_);
}

static SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}

// Whole pixels, rounding halves up everywhere: a quad moved by whole pixels lands on the
// same pixels moved (std::round would round -0.5 and 0.5 away from each other).
static float toPixel(float v) { return std::floor(v + 0.5f); }

void Renderer::drawTexture(const Texture& tex, const SDL_Rect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend) {
    if (!tex.isTrimmed()) {
        drawTexture(tex.sdl(), src, size, world, color, opacity, blend);
        return;
    }
    if (src.w <= 0 || src.h <= 0) return;
    const SDL_Rect& stored = tex.storedRect();
    SDL_Rect shown;
    if (!SDL_IntersectRect(&src, &stored, &shown)) return;
    // Logical pixels to local units of the quad (y up from the quad's lower edge).
    const float sx = size.width / src.w, sy = size.height / src.h;
    Affine offset;
    offset.tx = (shown.x - src.x) * sx;
    offset.ty = (src.y + src.h - shown.y - shown.h) * sy;
    const SDL_Rect inTexture{shown.x - stored.x, shown.y - stored.y, shown.w, shown.h};
    drawTexture(tex.sdl(), inTexture, {shown.w * sx, shown.h * sy}, world * offset, color, opacity, blend);
}

void Renderer::drawTexture(SDL_Texture* tex, const SDL_Rect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend) {
    if (!tex || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    SDL_SetTextureBlendMode(tex, toSdl(blend));
    Vec2 p0 = designToPixel(world.apply({0, size.height}));  // top-left corner of the quad
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        Vec2 p1 = designToPixel(world.apply({size.width, 0}));
        // Whole pixels: quads sharing an edge round it the same way, so no seam opens
        // between them (the renderer truncates, and 99.9999 would lose a column).
        float x0 = toPixel(p0.x), y0 = toPixel(p0.y), x1 = toPixel(p1.x), y1 = toPixel(p1.y);
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        SDL_RenderCopyF(sdl_, tex, &src, &dst);
        return;
    }
    // General case (rotation, mirroring): two triangles.
    int tw, th;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    SDL_Color c{color.r, color.g, color.b, opacity};
    auto vert = [&](float x, float y, float u, float v) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return SDL_Vertex{{p.x, p.y}, c, {u, v}};
    };
    SDL_Vertex vs[4] = {vert(0, size.height, u0, v0), vert(size.width, size.height, u1, v0),
                        vert(size.width, 0, u1, v1), vert(0, 0, u0, v1)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, tex, vs, 4, idx, 6);
}

void Renderer::fillQuad(const Affine& world, Size size, Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        Vec2 p0 = designToPixel(world.apply({0, size.height}));
        Vec2 p1 = designToPixel(world.apply({size.width, 0}));
        float x0 = toPixel(p0.x), y0 = toPixel(p0.y), x1 = toPixel(p1.x), y1 = toPixel(p1.y);
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    auto vert = [&](float x, float y) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
    };
    SDL_Vertex vs[4] = {vert(0, size.height), vert(size.width, size.height), vert(size.width, 0), vert(0, 0)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, nullptr, vs, 4, idx, 6);
}

void Renderer::pushTarget(SDL_Texture* target) {
    if (targetDepth_++ == 0) previousTarget_ = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, target);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
}

void Renderer::popTarget() {
    if (targetDepth_ == 0) return;
    if (--targetDepth_ == 0) SDL_SetRenderTarget(sdl_, previousTarget_);
    SDL_Rect v = viewport();
    SDL_RenderSetClipRect(sdl_, &v);
}

SDL_Surface* Renderer::readPixels() {
    int w, h;
    outputSize(sdl_, w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Renderer::savePNG(const std::string& path) {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
