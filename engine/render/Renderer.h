#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Covers.h"
#include "engine/render/ScaledStrips.h"

namespace eng {

enum class BlendMode { Alpha, Additive, None };

class Texture;
class FrameUnderCover;

// Draws in design units (origin lower left, y up) onto an SDL renderer, scaled with the
// show-all policy: uniform scale, the rest of the surface left as black borders. This is
// the one place where design units become pixels and back.
class Renderer {
public:
    static Renderer& shared();
    Renderer();
    ~Renderer();

    // width, height: a remembered window size; 0 sizes the window from windowScale.
    bool initWindow(const std::string& title, int frameW, int frameH, float windowScale, int width = 0,
                    int height = 0);
    bool initHeadless(int frameW, int frameH);
    void shutdown();
    bool isReady() const { return sdl_ != nullptr; }
    bool isHeadless() const { return surface_ != nullptr; }

    void setDesignSize(Size design);
    Size designSize() const { return design_; }
    // Letterboxed design area in output pixels, and pixels per design unit.
    SDL_Rect viewport() const;
    float scale() const;
    Vec2 pixelToDesign(float px, float py) const;
    Vec2 designToPixel(Vec2 p) const;

    void beginFrame();
    void endFrame();  // draws what the frame asked for; presents a window
    // Draws of the last frame made, and those left out under an opaque full-screen draw.
    size_t drawnCount() const { return drawn_; }
    size_t skippedCount() const { return skipped_; }
    // Draws of the last frame whose pixels came from the frame kept under a cover.
    size_t reusedCount() const { return reused_; }
    // Scaled copies of the last frame of which only the rows left visible by a later
    // opaque draw were drawn, from a strip scaled once; and the memory the strips hold.
    size_t cutCount() const { return cut_; }
    size_t stripBytes() const { return strips_.bytes(); }
    // A texture about to be destroyed: nothing kept of it may outlive it.
    void forgetTexture(SDL_Texture* texture);
    // A texture's pixels changed, or it is destroyed (its address may come back for
    // another): a frame kept for reuse no longer shows what its draws would.
    void textureChanged() { ++texturesEpoch_; }

    void drawTexture(SDL_Texture* tex, const SDL_Rect& src, Size size, const Affine& world, Color3B color,
                     uint8_t opacity, BlendMode blend = BlendMode::Alpha);
    // `src` is a rectangle of the logical picture; of a trimmed texture only the part
    // that holds pixels is drawn, at the place it has in the uncut picture.
    void drawTexture(const Texture& tex, const SDL_Rect& src, Size size, const Affine& world, Color3B color,
                     uint8_t opacity, BlendMode blend = BlendMode::Alpha);
    void fillQuad(const Affine& world, Size size, Color4B color);

    // Offscreen drawing (clipping masks): the subtree draws into `target` with the same
    // transform; restore with popTarget().
    void pushTarget(SDL_Texture* target);
    void popTarget();

    // One draw on the screen as it reaches SDL.
    struct Command {
        enum Kind { Copy, Fill, Geometry } kind = Copy;
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Color color{255, 255, 255, 255};  // colour mod and alpha
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Vertex vertices[4];
    };
    // Benchmarks: the screen draws made from now on are also appended to `log` (null stops).
    void setDrawLog(std::vector<Command>* log) { drawLog_ = log; }

    SDL_Surface* readPixels();  // caller frees; the current frame
    bool savePNG(const std::string& path);
    SDL_Renderer* sdl() const { return sdl_; }
    SDL_Window* window() const { return window_; }

private:
    void submit(const Command& c);
    void execute(const Command& c);
    bool coversViewport(const Command& c) const;
    PixelRect screenArea(const Command& c) const;
    bool opaqueArea(const Command& c, PixelRect& area) const;
    bool partsOf(size_t i, std::vector<Command>& out);
    void drawPlanned(size_t i);
    bool clipToViewport(const Command& c, SDL_Rect& src, SDL_FRect& dst) const;
    bool fillOwnSurface(const Command& c);
    bool isTranslucentCover(const Command& c) const;
    size_t drawUnderCover(size_t first);
    void clearIfPending();
    void flush();

    std::vector<Command> pending_;
    std::vector<Command>* drawLog_ = nullptr;
    bool frameOpen_ = false, clearPending_ = false;
    size_t drawn_ = 0, skipped_ = 0, reused_ = 0, cut_ = 0;
    std::vector<Visible> plan_;    // per queued draw, what is left of it to draw
    std::vector<Command> parts_;
    bool software_ = false;
    ScaledStrips strips_;
    uint64_t texturesEpoch_ = 0;
    std::unique_ptr<FrameUnderCover> underCover_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    Size design_{750, 1334};
    int targetDepth_ = 0;
    SDL_Texture* previousTarget_ = nullptr;
};

}  // namespace eng
