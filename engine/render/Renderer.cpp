#include "engine/render/Renderer.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/CoverBlend.h"
#include "engine/render/Covers.h"
#include "engine/render/FrameUnderCover.h"
#include "engine/render/PipelineWarmUp.h"
#include "engine/render/PngWriter.h"
#include "engine/render/QuadPieces.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/MovingCopies.h"
#include "engine/render/ScaledStrips.h"
#include "engine/render/Texture.h"
#include "engine/render/TrimmedCopies.h"

namespace eng {

Renderer::Renderer()
    : underCover_(std::make_unique<FrameUnderCover>()),
      strips_(std::make_unique<ScaledStrips>()),
      moving_(std::make_unique<MovingCopies>()),
      trimmed_(std::make_unique<TrimmedCopies>()),
      backend_(std::make_unique<Backend>()) {}
Renderer::~Renderer() = default;

Renderer& Renderer::shared() {
    static Renderer* r = new Renderer();
    return *r;
}

bool Renderer::isReady() const { return backend_->renderer != nullptr; }
bool Renderer::isHeadless() const { return backend_->surface != nullptr; }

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
    Backend& b = *backend_;
    b.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!b.window) {
        eng::logError("cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!b.renderer) b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE);
    if (!b.renderer) {
        eng::logError("cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(b.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    warmUpPipelines(b.renderer, toSdl(viewport()));
    return true;
}

bool Renderer::initHeadless(int frameW, int frameH) {
    Backend& b = *backend_;
    // The frame in the format SDL gives opaque pictures (no alpha channel): they are then
    // scaled straight into it, where any other format takes a frame-sized temporary surface.
    b.surface = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_RGB888);
    if (!b.surface) return false;
    b.renderer = SDL_CreateSoftwareRenderer(b.surface);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    software_ = true;
    return b.renderer != nullptr;
}

void Renderer::shutdown() {
    underCover_->drop();
    strips_->clear();
    moving_->clear();
    trimmed_->clear();
    Backend& b = *backend_;
    if (b.renderer) SDL_DestroyRenderer(b.renderer);
    if (b.surface) SDL_FreeSurface(b.surface);
    if (b.window) SDL_DestroyWindow(b.window);
    b = Backend{};
}

void Renderer::setDesignSize(Size design) { design_ = design; }

static void outputSize(SDL_Renderer* r, int& w, int& h) {
    w = h = 1;
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
}

float Renderer::scale() const {
    int w, h;
    outputSize(backend_->renderer, w, h);
    if (design_.width <= 0 || design_.height <= 0) return 1.f;
    return std::min(w / design_.width, h / design_.height);
}

PixelRect Renderer::viewport() const {
    int w, h;
    outputSize(backend_->renderer, w, h);
    float s = scale();
    int vw = static_cast<int>(std::lround(design_.width * s));
    int vh = static_cast<int>(std::lround(design_.height * s));
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Vec2 Renderer::pixelToDesign(float px, float py) const {
    PixelRect v = viewport();
    float s = scale();
    return {(px - v.x) / s, design_.height - (py - v.y) / s};
}

Vec2 Renderer::designToPixel(Vec2 p) const {
    PixelRect v = viewport();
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
    SDL_Renderer* sdl = backend_->renderer;
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderClear(sdl);
    const SDL_Rect v = toSdl(viewport());
    SDL_RenderSetClipRect(sdl, &v);
}

void Renderer::endFrame() {
    flush();
    strips_->endFrame();
    moving_->endFrame();
    if (trimmed_->endFrame()) textureChanged();  // a freed part's address may come back
    frameOpen_ = false;
    if (backend_->window) SDL_RenderPresent(backend_->renderer);
}

// SDL's software renderer maps a texture wrongly across a triangle from about 2048 pixels
// across; in pieces of 128 pixels it places texels as its own turned copy does.
constexpr float kWholeQuadSpan = 1024.f, kQuadPieceSpan = 128.f;

// Whole pixels, rounding halves up everywhere: a quad moved by whole pixels lands on the
// same pixels moved (std::round would round -0.5 and 0.5 away from each other).
static float toPixel(float v) { return std::floor(v + 0.5f); }

void Renderer::drawTexture(const Texture& tex, const PixelRect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend) {
    if (!tex.isTrimmed()) {
        drawTexture(tex.handle(), src, size, world, color, opacity, blend);
        return;
    }
    if (src.w <= 0 || src.h <= 0) return;
    if (drawTrimmedScaled(tex, src, size, world, color, opacity, blend)) return;
    const SDL_Rect asked = toSdl(src), stored = toSdl(tex.storedRect());
    SDL_Rect shown;
    if (!SDL_IntersectRect(&asked, &stored, &shown)) return;
    // Logical pixels to local units of the quad (y up from the quad's lower edge).
    const float sx = size.width / src.w, sy = size.height / src.h;
    Affine offset;
    offset.tx = (shown.x - src.x) * sx;
    offset.ty = (src.y + src.h - shown.y - shown.h) * sy;
    const PixelRect inTexture{shown.x - stored.x, shown.y - stored.y, shown.w, shown.h};
    drawTexture(tex.handle(), inTexture, {shown.w * sx, shown.h * sy}, world * offset, color, opacity, blend);
}

// The blend a draw really needs: a picture without an alpha channel drawn fully opaque
// is a plain copy, which the software renderer does several times faster.
static BlendMode effectiveBlend(TextureHandle tex, BlendMode blend, uint8_t opacity) {
    if (blend != BlendMode::Alpha || opacity != 255) return blend;
    Uint32 format = 0;
    SDL_QueryTexture(sdlTexture(tex), &format, nullptr, nullptr, nullptr);
    return SDL_ISPIXELFORMAT_ALPHA(format) ? BlendMode::Alpha : BlendMode::None;
}

// Whole pixels: quads sharing an edge round it the same way, so no seam opens between
// them (the renderer truncates, and 99.9999 would lose a column).
PixelRectF Renderer::pixelQuad(const Affine& world, Size size) const {
    const Vec2 p0 = designToPixel(world.apply({0, size.height})), p1 = designToPixel(world.apply({size.width, 0}));
    const float x0 = toPixel(p0.x), y0 = toPixel(p0.y), x1 = toPixel(p1.x), y1 = toPixel(p1.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// In software, a trimmed picture drawn scaled (not turned or mirrored) gets the uncut
// picture's pixels: the part of the uncut picture's scaling that holds its visible pixels,
// copied unscaled. False leaves it to the ordinary draw of the stored pixels.
bool Renderer::drawTrimmedScaled(const Texture& tex, const PixelRect& src, Size size, const Affine& world,
                                 Color3B color, uint8_t opacity, BlendMode blend) {
    if (!software_ || blend == BlendMode::None || !world.axisAligned() || world.a <= 0 || world.d <= 0) return false;
    if (opacity == 0 || size.width <= 0 || size.height <= 0) return true;
    Command uncut;
    uncut.src = src;
    uncut.dst = pixelQuad(world, size);
    PixelRect from;
    PixelRectF to;
    if (!clipToViewport(uncut, from, to)) return true;
    const PixelRect onScreen{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w),
                             static_cast<int>(to.h)};
    if (onScreen.w == from.w && onScreen.h == from.h) return false;  // unscaled: the stored pixels as they are
    const TrimmedCopies::Part part =
        trimmed_->part(rendererHandle(backend_->renderer), {tex.handle(), tex.storedRect(), from, onScreen.w, onScreen.h});
    if (part.kind == TrimmedCopies::Part::Failed) return false;
    if (part.kind == TrimmedCopies::Part::Nothing) return true;
    Command c;
    c.kind = Command::Copy;
    c.texture = part.texture;
    c.blend = blend;
    c.color = {color.r, color.g, color.b, opacity};
    c.src = {0, 0, part.at.w, part.at.h};
    c.dst = {static_cast<float>(onScreen.x + part.at.x), static_cast<float>(onScreen.y + part.at.y),
             static_cast<float>(part.at.w), static_cast<float>(part.at.h)};
    submit(c);
    return true;
}

void Renderer::drawTexture(TextureHandle tex, const PixelRect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend) {
    if (!tex || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    Command c;
    c.texture = tex;
    c.blend = effectiveBlend(tex, blend, opacity);
    c.color = {color.r, color.g, color.b, opacity};
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        c.kind = Command::Copy;
        c.src = src;
        c.dst = pixelQuad(world, size);
        submit(c);
        return;
    }
    // General case (rotation, mirroring): two triangles.
    int tw, th;
    SDL_QueryTexture(sdlTexture(tex), nullptr, nullptr, &tw, &th);
    float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    auto vert = [&](float x, float y, float u, float v) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return Vertex{p, c.color, {u, v}};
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
    c.blend = BlendMode::Alpha;
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        c.kind = Command::Fill;
        c.dst = pixelQuad(world, size);
        submit(c);
        return;
    }
    auto vert = [&](float x, float y) {
        Vec2 p = designToPixel(world.apply({x, y}));
        return Vertex{p, c.color, {0, 0}};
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
    const bool opaque = c.kind == Command::Fill ? c.color.a == 255 : c.blend == BlendMode::None;
    if (!opaque) return false;
    const PixelRect v = viewport();
    return c.dst.x <= v.x && c.dst.y <= v.y && c.dst.x + c.dst.w >= v.x + v.w && c.dst.y + c.dst.h >= v.y + v.h;
}

// The pixels a draw can touch, as SDL's software renderer rounds them (it truncates).
static PixelBox truncated(const PixelRectF& r) {
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    return {x, y, x + static_cast<int>(r.w), y + static_cast<int>(r.h)};
}

static PixelBox intersect(const PixelBox& a, const PixelRect& v) {
    return {std::max(a.x0, v.x), std::max(a.y0, v.y), std::min(a.x1, v.x + v.w), std::min(a.y1, v.y + v.h)};
}

PixelBox Renderer::screenArea(const Command& c) const {
    const PixelRect v = viewport();
    switch (c.kind) {
        case Command::Copy: {
            PixelRect src;
            PixelRectF dst;
            return clipToViewport(c, src, dst) ? truncated(dst) : PixelBox{};
        }
        case Command::Fill: return intersect(truncated(c.dst), v);
        case Command::Geometry: break;
    }
    // Triangles: their bounds with a pixel to spare for the rasteriser's rounding.
    float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
    for (const Vertex& p : c.vertices) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    const PixelBox bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                          static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    return intersect(bounds, v);
}

// Where a draw leaves nothing of what lay beneath it.
bool Renderer::opaqueArea(const Command& c, PixelBox& area) const {
    const bool opaque = c.kind == Command::Copy   ? c.blend == BlendMode::None
                        : c.kind == Command::Fill ? c.blend == BlendMode::None ||
                                                        (c.blend == BlendMode::Alpha && c.color.a == 255)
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
bool Renderer::clipToViewport(const Command& c, PixelRect& src, PixelRectF& dst) const {
    if (targetDepth_ > 0) {
        src = c.src;
        dst = c.dst;
        return dst.w > 0 && dst.h > 0;
    }
    return clipTo(c, viewport(), src, dst);
}

bool Renderer::clipTo(const Command& c, const PixelRect& v, PixelRect& src, PixelRectF& dst) {
    src = c.src;
    dst = c.dst;
    if (dst.w <= 0 || dst.h <= 0) return false;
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
    SDL_Surface* frame = backend_->surface;
    if (!frame || targetDepth_ > 0 || !isFramePixelFormat(frame->format->format)) return false;
    const PixelRect v = viewport();
    const int x0 = std::max(v.x, static_cast<int>(c.dst.x)), y0 = std::max(v.y, static_cast<int>(c.dst.y));
    const int x1 = std::min(v.x + v.w, static_cast<int>(c.dst.x + c.dst.w));
    const int y1 = std::min(v.y + v.h, static_cast<int>(c.dst.y + c.dst.h));
    if (x1 <= x0 || y1 <= y0) return true;
    SDL_RenderFlush(backend_->renderer);  // earlier draws must be in the pixels first
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(frame->pixels) + y * frame->pitch);
        blendCoverRow(row + x0, row + x0, x1 - x0, c.color.r, c.color.g, c.color.b, c.color.a);
    }
    return true;
}

// Where a triangle can show: the viewport on the screen, the whole of an offscreen target.
PixelRectF Renderer::geometryArea() const {
    if (targetDepth_ == 0) {
        const PixelRect v = viewport();
        return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.w), static_cast<float>(v.h)};
    }
    SDL_Rect t{0, 0, 0, 0};
    SDL_RenderGetViewport(backend_->renderer, &t);
    return {0.f, 0.f, static_cast<float>(t.w), static_cast<float>(t.h)};
}

void Renderer::execute(const Command& c) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Renderer* sdl = backend_->renderer;
    SDL_Texture* texture = sdlTexture(c.texture);
    switch (c.kind) {
        case Command::Copy: {
            SDL_SetTextureBlendMode(texture, toSdl(c.blend));
            SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(texture, c.color.a);
            PixelRect src;
            PixelRectF dst;
            if (clipToViewport(c, src, dst)) {
                const SDL_Rect s = toSdl(src);
                const SDL_FRect d = toSdl(dst);
                SDL_RenderCopyF(sdl, texture, &s, &d);
            }
            break;
        }
        case Command::Fill: {
            if (c.blend == BlendMode::Alpha && c.color.a < 255 && fillOwnSurface(c)) break;
            SDL_SetRenderDrawBlendMode(sdl, toSdl(c.blend));
            SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
            const SDL_FRect d = toSdl(c.dst);
            SDL_RenderFillRectF(sdl, &d);
            break;
        }
        case Command::Geometry: {
            if (texture) {
                SDL_SetTextureBlendMode(texture, toSdl(c.blend));
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
            }
            if (quadFitsWhole(c.vertices, kWholeQuadSpan)) {
                const SDL_Vertex v[4] = {toSdl(c.vertices[0]), toSdl(c.vertices[1]), toSdl(c.vertices[2]),
                                         toSdl(c.vertices[3])};
                SDL_RenderGeometry(sdl, texture, v, 4, kQuad, 6);
                break;
            }
            int tw = 0, th = 0;
            if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            const QuadPieces pieces = quadPieces(c.vertices, geometryArea(), kQuadPieceSpan, tw, th);
            std::vector<SDL_Vertex> v;
            v.reserve(pieces.vertices.size());
            for (const Vertex& p : pieces.vertices) v.push_back(toSdl(p));
            if (!pieces.indices.empty())
                SDL_RenderGeometry(sdl, texture, v.data(), static_cast<int>(v.size()), pieces.indices.data(),
                                   static_cast<int>(pieces.indices.size()));
            break;
        }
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
        if (!fromMovingCopy(c, out)) out.push_back(c);
        return false;
    }
    auto band = [&rows](int k) {
        const PixelBox& b = rows.band[k];
        return PixelRectF{static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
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
    const PixelBox area = truncated(whole.dst);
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
    const PixelRect v = viewport();
    const long long pixels = static_cast<long long>(w) * area.height();
    TextureHandle strip = nullptr;
    if (software_ && shown * 2 <= area.height() && pixels * 8 >= static_cast<long long>(v.w) * v.h)
        strip = strips_->strip(rendererHandle(backend_->renderer), {whole.texture, whole.src, w, area.height()},
                               wanted);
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

// A large scaled picture on the move (a view sliding in at a turn) is scaled whole once
// and then moved unscaled. Only the rows off the screen are left out of the scaling, as at
// rest, so the picture looks the same at rest as while it moved.
bool Renderer::fromMovingCopy(const Command& c, std::vector<Command>& out) {
    if (!software_ || c.kind != Command::Copy) return false;
    const PixelRect v = viewport();
    constexpr int kFar = 1 << 20;
    PixelRect src;
    PixelRectF dst;
    if (!clipTo(c, {v.x - kFar, v.y, v.w + 2 * kFar, v.h}, src, dst)) return false;
    const PixelBox area = truncated(dst);
    const int w = area.x1 - area.x0, h = area.height();
    if (w <= 0 || h <= 0 || (src.w == w && src.h == h)) return false;  // unscaled: nothing to save
    if (static_cast<long long>(w) * h * 8 < static_cast<long long>(v.w) * v.h) return false;
    const TextureHandle scaled =
        moving_->scaled(rendererHandle(backend_->renderer), {c.texture, src, w, h}, area.x0, area.y0);
    if (!scaled) return false;
    out.push_back(c);
    out.back().texture = scaled;
    int scaledW = 0;
    SDL_QueryTexture(sdlTexture(scaled), nullptr, nullptr, &scaledW, nullptr);
    out.back().src = {0, 0, scaledW, h};
    out.back().dst = {static_cast<float>(area.x0), static_cast<float>(area.y0), static_cast<float>(scaledW),
                      static_cast<float>(h)};
    return true;
}

void Renderer::drawPlanned(size_t i) {
    parts_.clear();
    if (partsOf(i, parts_)) ++cut_;
    for (const Command& part : parts_) execute(part);
}

bool Renderer::isTranslucentCover(const Command& c) const {
    if (c.kind != Command::Fill || c.blend != BlendMode::Alpha || c.color.a == 0 || c.color.a == 255) return false;
    const PixelRect v = viewport();
    return c.dst.x <= v.x && c.dst.y <= v.y && c.dst.x + c.dst.w >= v.x + v.w && c.dst.y + c.dst.h >= v.y + v.h;
}

// Draws the frame's queued draws from `first` up to the last translucent cover over the
// whole viewport, and the cover; returns where the draws above it begin. While the
// draws under the cover stay the same from frame to frame (a fade over a still scene),
// their pixels are taken from the frame kept the first time.
size_t Renderer::drawUnderCover(size_t first) {
    size_t cover = pending_.size();
    if (!frameOpen_) return first;  // a screenshot's flush: the kept frame stays
    SDL_Surface* frame = backend_->surface;
    if (frame && isFramePixelFormat(frame->format->format))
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
    if (clearPending_ && underCover_->holds(under, count, texturesEpoch_, frame)) {
        clearPending_ = false;
        SDL_RenderFlush(backend_->renderer);
        underCover_->blendInto(frame, toSdl(viewport()), toSdl(pending_[cover].color));
        reused_ += count;
        return cover + 1;
    }
    clearIfPending();
    for (size_t i = first; i < cover; ++i) drawPlanned(i);
    SDL_RenderFlush(backend_->renderer);
    underCover_->keep(frame, under, count, texturesEpoch_);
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
    std::vector<PixelBox> covers;
    plan_.assign(pending_.size(), Visible{Visible::Hidden});
    for (size_t i = pending_.size(); i-- > first;) {
        plan_[i] = visibleUnder(screenArea(pending_[i]), covers);
        PixelBox cover;
        if (plan_[i].kind != Visible::Hidden && opaqueArea(pending_[i], cover)) covers.push_back(cover);
    }
    const size_t hidden =
        std::count_if(plan_.begin(), plan_.end(), [](const Visible& v) { return v.kind == Visible::Hidden; });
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

void Renderer::forgetTexture(TextureHandle texture) {
    strips_->forget(texture);
    moving_->forget(texture);
    trimmed_->forget(texture);
    textureChanged();
}

size_t Renderer::stripBytes() const { return strips_->bytes(); }

size_t Renderer::movingBytes() const { return moving_->bytes(); }

void Renderer::pushTarget(TextureHandle target) {
    Backend& b = *backend_;
    if (targetDepth_ == 0) flush();
    textureChanged();
    if (targetDepth_++ == 0) b.previousTarget = SDL_GetRenderTarget(b.renderer);
    SDL_SetRenderTarget(b.renderer, sdlTexture(target));
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 0);
    SDL_RenderSetClipRect(b.renderer, nullptr);
    SDL_RenderClear(b.renderer);
}

void Renderer::popTarget() {
    Backend& b = *backend_;
    if (targetDepth_ == 0) return;
    if (--targetDepth_ == 0) SDL_SetRenderTarget(b.renderer, b.previousTarget);
    const SDL_Rect v = toSdl(viewport());
    SDL_RenderSetClipRect(b.renderer, &v);
}

PixelFrame Renderer::readPixels() {
    flush();
    PixelFrame frame;
    if (!backend_->renderer) return frame;
    int w, h;
    outputSize(backend_->renderer, w, h);
    frame.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), w * 4) != 0) {
        frame.pixels.clear();
        return frame;
    }
    frame.width = w;
    frame.height = h;
    return frame;
}

SDL_Surface* surfaceFromFrame(const PixelFrame& frame) {
    if (frame.empty()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    &frame.pixels[static_cast<size_t>(y) * frame.width], rowBytes);
    return s;
}

bool Renderer::savePNG(const std::string& path) {
    flush();
    Backend& b = *backend_;
    // Headless, the frame is our own surface: written from where it is, no copy.
    if (b.surface && targetDepth_ == 0 && SDL_RenderFlush(b.renderer) == 0) return writeFramePng(b.surface, path);
    SDL_Surface* s = surfaceFromFrame(readPixels());
    if (!s) return false;
    bool ok = writeFramePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
