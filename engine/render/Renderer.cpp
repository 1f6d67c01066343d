#include "engine/render/Renderer.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Covers.h"
#include "engine/render/CoverBlend.h"
#include "engine/render/FrameUnderCover.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"

namespace eng {

Renderer::Renderer() : underCover_(std::make_unique<FrameUnderCover>()) {}
Renderer::~Renderer() = default;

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
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return true;
}

bool Renderer::initHeadless(int frameW, int frameH) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    software_ = true;
    return sdl_ != nullptr;
}

void Renderer::shutdown() {
    strips_.clear();
    underCover_->drop();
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
    pending_.clear();
    frameOpen_ = true;
    drawn_ = skipped_ = reused_ = cut_ = 0;
    // Cleared when the frame's draws are made: a frame taken whole from the one kept
    // under a cover needs no clearing.
    clearPending_ = true;
}

void Renderer::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    SDL_Rect v = viewport();
    SDL_RenderSetClipRect(sdl_, &v);
}

void Renderer::endFrame() {
    flush();
    strips_.endFrame();
    frameOpen_ = false;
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

// The blend a draw really needs: a picture without an alpha channel drawn fully opaque
// is a plain copy, which the software renderer does several times faster.
static SDL_BlendMode effectiveBlend(SDL_Texture* tex, BlendMode blend, uint8_t opacity) {
    if (blend != BlendMode::Alpha || opacity != 255) return toSdl(blend);
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    return SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
}

void Renderer::drawTexture(SDL_Texture* tex, const SDL_Rect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend) {
    if (!tex || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    Command c;
    c.texture = tex;
    c.blend = effectiveBlend(tex, blend, opacity);
    c.color = {color.r, color.g, color.b, opacity};
    Vec2 p0 = designToPixel(world.apply({0, size.height}));  // top-left corner of the quad
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        Vec2 p1 = designToPixel(world.apply({size.width, 0}));
        // Whole pixels: quads sharing an edge round it the same way, so no seam opens
        // between them (the renderer truncates, and 99.9999 would lose a column).
        float x0 = toPixel(p0.x), y0 = toPixel(p0.y), x1 = toPixel(p1.x), y1 = toPixel(p1.y);
        c.kind = Command::Copy;
        c.src = src;
        c.dst = {x0, y0, x1 - x0, y1 - y0};
        submit(c);
        return;
    }
    // General case (rotation, mirroring): two triangles.
    int tw, th;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    auto vert = [&](float x, float y, float u, float v) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return SDL_Vertex{{p.x, p.y}, c.color, {u, v}};
    };
    c.kind = Command::Geometry;
    c.vertices[0] = vert(0, size.height, u0, v0);
    c.vertices[1] = vert(size.width, size.height, u1, v0);
    c.vertices[2] = vert(size.width, 0, u1, v1);
    c.vertices[3] = vert(0, 0, u0, v1);
    submit(c);
}

void Renderer::fillQuad(const Affine& world, Size size, Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    Command c;
    c.color = {color.r, color.g, color.b, color.a};
    c.blend = SDL_BLENDMODE_BLEND;
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        Vec2 p0 = designToPixel(world.apply({0, size.height}));
        Vec2 p1 = designToPixel(world.apply({size.width, 0}));
        float x0 = toPixel(p0.x), y0 = toPixel(p0.y), x1 = toPixel(p1.x), y1 = toPixel(p1.y);
        c.kind = Command::Fill;
        c.dst = {x0, y0, x1 - x0, y1 - y0};
        submit(c);
        return;
    }
    auto vert = [&](float x, float y) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return SDL_Vertex{{p.x, p.y}, c.color, {0, 0}};
    };
    c.kind = Command::Geometry;
    c.vertices[0] = vert(0, size.height);
    c.vertices[1] = vert(size.width, size.height);
    c.vertices[2] = vert(size.width, 0);
    c.vertices[3] = vert(0, 0);
    submit(c);
}

bool Renderer::coversViewport(const Command& c) const {
    if (c.kind == Command::Geometry) return false;
    const bool opaque = c.kind == Command::Fill ? c.color.a == 255 : c.blend == SDL_BLENDMODE_NONE;
    if (!opaque) return false;
    const SDL_Rect v = viewport();
    return c.dst.x <= v.x && c.dst.y <= v.y && c.dst.x + c.dst.w >= v.x + v.w && c.dst.y + c.dst.h >= v.y + v.h;
}

// The pixels a draw can touch, as SDL's software renderer rounds them (it truncates).
static PixelRect truncated(const SDL_FRect& r) {
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    return {x, y, x + static_cast<int>(r.w), y + static_cast<int>(r.h)};
}

static PixelRect intersect(const PixelRect& a, const SDL_Rect& v) {
    return {std::max(a.x0, v.x), std::max(a.y0, v.y), std::min(a.x1, v.x + v.w), std::min(a.y1, v.y + v.h)};
}

PixelRect Renderer::screenArea(const Command& c) const {
    const SDL_Rect v = viewport();
    switch (c.kind) {
        case Command::Copy: {
            SDL_Rect src;
            SDL_FRect dst;
            return clipToViewport(c, src, dst) ? truncated(dst) : PixelRect{};
        }
        case Command::Fill: return intersect(truncated(c.dst), v);
        case Command::Geometry: break;
    }
    // Triangles: their bounds with a pixel to spare for the rasteriser's rounding.
    float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : c.vertices) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    const PixelRect bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                           static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    return intersect(bounds, v);
}

// Where a draw leaves nothing of what lay beneath it.
bool Renderer::opaqueArea(const Command& c, PixelRect& area) const {
    const bool opaque = c.kind == Command::Copy   ? c.blend == SDL_BLENDMODE_NONE
                        : c.kind == Command::Fill ? c.blend == SDL_BLENDMODE_NONE ||
                                                        (c.blend == SDL_BLENDMODE_BLEND && c.color.a == 255)
                                                  : false;
    if (!opaque) return false;
    area = screenArea(c);
    return !area.empty();
}

void Renderer::submit(const Command& c) {
    // Screen draws wait for the end of the frame (or the next switch of target), so
    // whatever an opaque full-screen draw covers is never drawn at all.
    if (frameOpen_ && targetDepth_ == 0) pending_.push_back(c);
    else execute(c);
}

// The part of a copy inside the viewport, the source cut in proportion. The software
// renderer would otherwise scale a picture reaching past the screen's edge in full into
// a temporary surface first (a main view is 20 % taller than the screen), which costs
// about twice the time and a frame-sized allocation. False when nothing is visible.
bool Renderer::clipToViewport(const Command& c, SDL_Rect& src, SDL_FRect& dst) const {
    src = c.src;
    dst = c.dst;
    if (targetDepth_ > 0 || dst.w <= 0 || dst.h <= 0) return dst.w > 0 && dst.h > 0;
    const SDL_Rect v = viewport();
    double dx0 = dst.x, dy0 = dst.y, dx1 = dst.x + dst.w, dy1 = dst.y + dst.h;
    double sx0 = src.x, sy0 = src.y, sx1 = src.x + src.w, sy1 = src.y + src.h;
    if (dx0 >= v.x && dy0 >= v.y && dx1 <= v.x + v.w && dy1 <= v.y + v.h) return true;
    const double kw = (sx1 - sx0) / (dx1 - dx0), kh = (sy1 - sy0) / (dy1 - dy0);
    if (dx0 < v.x) { sx0 += (v.x - dx0) * kw; dx0 = v.x; }
    if (dy0 < v.y) { sy0 += (v.y - dy0) * kh; dy0 = v.y; }
    if (dx1 > v.x + v.w) { sx1 -= (dx1 - v.x - v.w) * kw; dx1 = v.x + v.w; }
    if (dy1 > v.y + v.h) { sy1 -= (dy1 - v.y - v.h) * kh; dy1 = v.y + v.h; }
    if (dx1 <= dx0 || dy1 <= dy0) return false;
    // Rounded as SDL rounds its own clipped blits.
    src = {static_cast<int>(std::floor(sx0 + 0.5)), static_cast<int>(std::floor(sy0 + 0.5)),
           static_cast<int>(std::floor(sx1 - sx0 + 0.5)), static_cast<int>(std::floor(sy1 - sy0 + 0.5))};
    dst = {static_cast<float>(dx0), static_cast<float>(dy0), static_cast<float>(dx1 - dx0), static_cast<float>(dy1 - dy0)};
    return src.w > 0 && src.h > 0;
}

// A translucent fill over the headless frame, done in place: SDL's blended fill takes
// about 3.5 ms for a full 1080 x 1920 frame, and a room move's fade draws one every
// frame for half a second.
bool Renderer::fillOwnSurface(const Command& c) {
    if (!surface_ || targetDepth_ > 0 || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect v = viewport();
    const int x0 = std::max(v.x, static_cast<int>(c.dst.x)), y0 = std::max(v.y, static_cast<int>(c.dst.y));
    const int x1 = std::min(v.x + v.w, static_cast<int>(c.dst.x + c.dst.w));
    const int y1 = std::min(v.y + v.h, static_cast<int>(c.dst.y + c.dst.h));
    if (x1 <= x0 || y1 <= y0) return true;
    SDL_RenderFlush(sdl_);  // earlier draws must be in the pixels first
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface_->pixels) + y * surface_->pitch);
        blendCoverRow(row + x0, row + x0, x1 - x0, c.color.r, c.color.g, c.color.b, c.color.a);
    }
    return true;
}

void Renderer::execute(const Command& c) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    switch (c.kind) {
        case Command::Copy: {
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_Rect src;
            SDL_FRect dst;
            if (clipToViewport(c, src, dst)) SDL_RenderCopyF(sdl_, c.texture, &src, &dst);
            break;
        }
        case Command::Fill:
            if (c.blend == SDL_BLENDMODE_BLEND && c.color.a < 255 && fillOwnSurface(c)) break;
            SDL_SetRenderDrawBlendMode(sdl_, c.blend);
            SDL_SetRenderDrawColor(sdl_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(sdl_, &c.dst);
            break;
        case Command::Geometry:
            if (c.texture) {
                SDL_SetTextureBlendMode(c.texture, c.blend);
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
            }
            SDL_RenderGeometry(sdl_, c.texture, c.vertices, 4, kQuad, 6);
            break;
    }
}

// The draws that put pending_[i] on the screen as planned: none when it is hidden, its
// visible rows when it lies partly under a later opaque draw and they can be cut without
// changing a pixel, else the draw itself. True when the rows come from a kept strip.
bool Renderer::partsOf(size_t i, std::vector<Command>& out) {
    const Command& c = pending_[i];
    const Visible& rows = plan_[i];
    if (rows.kind == Visible::Hidden) return false;
    if (rows.kind == Visible::Whole || c.kind == Command::Geometry) {
        out.push_back(c);
        return false;
    }
    auto band = [&rows](int k) {
        const PixelRect& b = rows.band[k];
        return SDL_FRect{static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
                         static_cast<float>(b.height())};
    };
    if (c.kind == Command::Fill) {
        for (int k = 0; k < rows.count; ++k) {
            out.push_back(c);
            out.back().dst = band(k);
        }
        return false;
    }
    Command whole = c;
    if (!clipToViewport(c, whole.src, whole.dst)) return false;
    const PixelRect area = truncated(whole.dst);
    const int w = area.x1 - area.x0;
    if (whole.src.w == w && whole.src.h == area.height()) {  // unscaled: rows cut as they are
        for (int k = 0; k < rows.count; ++k) {
            out.push_back(whole);
            out.back().src.y += rows.band[k].y0 - area.y0;
            out.back().src.h = rows.band[k].height();
            out.back().dst = band(k);
        }
        return false;
    }
    // A strip costs memory and one whole scaling: only for large copies mostly hidden.
    int shown = 0;
    std::vector<ScaledStrips::Rows> wanted;
    for (int k = 0; k < rows.count; ++k) {
        shown += rows.band[k].height();
        wanted.push_back({rows.band[k].y0 - area.y0, rows.band[k].y1 - area.y0});
    }
    const SDL_Rect v = viewport();
    const long long pixels = static_cast<long long>(w) * area.height();
    SDL_Texture* strip = nullptr;
    if (software_ && shown * 2 <= area.height() && pixels * 8 >= static_cast<long long>(v.w) * v.h)
        strip = strips_.strip(sdl_, {whole.texture, whole.src, w, area.height()}, wanted);
    if (!strip) {
        out.push_back(c);
        return false;
    }
    int y = 0;
    for (int k = 0; k < rows.count; ++k) {
        out.push_back(whole);
        out.back().texture = strip;
        out.back().src = {0, y, w, rows.band[k].height()};
        out.back().dst = band(k);
        y += rows.band[k].height();
    }
    return true;
}

void Renderer::drawPlanned(size_t i) {
    parts_.clear();
    if (partsOf(i, parts_)) ++cut_;
    for (const Command& part : parts_) execute(part);
}

bool Renderer::isTranslucentCover(const Command& c) const {
    if (c.kind != Command::Fill || c.blend != SDL_BLENDMODE_BLEND || c.color.a == 0 || c.color.a == 255) return false;
    const SDL_Rect v = viewport();
    return c.dst.x <= v.x && c.dst.y <= v.y && c.dst.x + c.dst.w >= v.x + v.w && c.dst.y + c.dst.h >= v.y + v.h;
}

// Draws the frame's queued draws from `first` up to the last translucent cover over the
// whole viewport, and the cover; returns where the draws above it begin. While the
// draws under the cover stay the same from frame to frame (a fade over a still scene),
// their pixels are taken from the frame kept the first time.
size_t Renderer::drawUnderCover(size_t first) {
    size_t cover = pending_.size();
    if (!frameOpen_) return first;  // a screenshot's flush: the kept frame stays
    if (surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888)
        for (size_t i = pending_.size(); i-- > first;)
            if (isTranslucentCover(pending_[i])) {
                cover = i;
                break;
            }
    if (cover == pending_.size()) {
        underCover_->drop();
        clearIfPending();
        return first;
    }
    const Command* under = pending_.data() + first;
    const size_t count = cover - first;
    if (clearPending_ && underCover_->holds(under, count, texturesEpoch_, surface_)) {
        clearPending_ = false;
        SDL_RenderFlush(sdl_);
        const SDL_Rect v = viewport();
        underCover_->blendInto(surface_, v, pending_[cover].color);
        reused_ += count;
        return cover + 1;
    }
    clearIfPending();
    for (size_t i = first; i < cover; ++i) drawPlanned(i);
    SDL_RenderFlush(sdl_);
    underCover_->keep(surface_, under, count, texturesEpoch_);
    execute(pending_[cover]);
    return cover + 1;
}

void Renderer::flush() {
    size_t first = 0;
    for (size_t i = pending_.size(); i-- > 0;)
        if (coversViewport(pending_[i])) {
            first = i;
            break;
        }
    // From the last draw back: what the opaque draws above each one leave visible of it.
    std::vector<PixelRect> covers;
    plan_.assign(pending_.size(), Visible{Visible::Hidden});
    for (size_t i = pending_.size(); i-- > first;) {
        plan_[i] = visibleUnder(screenArea(pending_[i]), covers);
        PixelRect cover;
        if (plan_[i].kind != Visible::Hidden && opaqueArea(pending_[i], cover)) covers.push_back(cover);
    }
    const size_t hidden = std::count_if(plan_.begin(), plan_.end(), [](const Visible& v) { return v.kind == Visible::Hidden; });
    skipped_ += hidden;
    drawn_ += pending_.size() - hidden;
    for (size_t i = drawUnderCover(first); i < pending_.size(); ++i) drawPlanned(i);
    if (drawLog_)
        for (size_t i = first; i < pending_.size(); ++i) {
            parts_.clear();
            partsOf(i, parts_);
            for (const Command& part : parts_) {
                Command seen = part;
                if (seen.kind == Command::Copy && !clipToViewport(part, seen.src, seen.dst)) continue;
                drawLog_->push_back(seen);
            }
        }
    pending_.clear();
}

void Renderer::forgetTexture(SDL_Texture* texture) {
    strips_.forget(texture);
    textureChanged();
}

void Renderer::pushTarget(SDL_Texture* target) {
    if (targetDepth_ == 0) flush();
    textureChanged();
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
    flush();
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
    flush();
    // Headless, the frame is our own surface: written from where it is, no copy.
    if (surface_ && targetDepth_ == 0 && SDL_RenderFlush(sdl_) == 0) return writeFramePng(surface_, path);
    SDL_Surface* s = readPixels();
    if (!s) return false;
    bool ok = writeFramePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
