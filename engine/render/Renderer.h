#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Covers.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Texture;
class FrameUnderCover;
class MovingCopies;
class ScaledStrips;
class TrimmedCopies;

// Draws in design units (origin lower left, y up) onto the backend's renderer, scaled with the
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
    bool isReady() const;
    bool isHeadless() const;

    void setDesignSize(Size design);
    Size designSize() const { return design_; }
    // Letterboxed design area in output pixels, and pixels per design unit.
    PixelRect viewport() const;
    float scale() const;
    Vec2 pixelToDesign(float px, float py) const;
    Vec2 designToPixel(Vec2 p) const;

    void beginFrame();
    void endFrame();  // draws what the frame asked for; presents a window
    // Draws of the last frame made, and those left out wholly under a later opaque draw.
    size_t drawnCount() const { return drawn_; }
    size_t skippedCount() const { return skipped_; }
    // Draws of the last frame whose pixels came from the frame kept under a cover.
    size_t reusedCount() const { return reused_; }
    // A texture's pixels changed, or it is destroyed (its address may come back for
    // another): a frame kept for reuse no longer shows what its draws would.
    void textureChanged() { ++texturesEpoch_; }
    // Scaled copies of the last frame of which only the rows left visible by a later
    // opaque draw were drawn, from a strip scaled once; and the memory the strips hold.
    size_t cutCount() const { return cut_; }
    size_t stripBytes() const;
    // What the scaled versions of pictures on the move hold.
    size_t movingBytes() const;
    // A texture about to be destroyed: nothing kept of it may outlive it.
    void forgetTexture(TextureHandle texture);

    void drawTexture(TextureHandle tex, const PixelRect& src, Size size, const Affine& world, Color3B color,
                     uint8_t opacity, BlendMode blend = BlendMode::Alpha);
    // `src` is a rectangle of the logical picture; of a trimmed texture only the part
    // that holds pixels is drawn, at the place it has in the uncut picture.
    void drawTexture(const Texture& tex, const PixelRect& src, Size size, const Affine& world, Color3B color,
                     uint8_t opacity, BlendMode blend = BlendMode::Alpha);
    void fillQuad(const Affine& world, Size size, Color4B color);

    // Offscreen drawing (clipping masks): the subtree draws into `target` with the same
    // transform; restore with popTarget().
    void pushTarget(TextureHandle target);
    void popTarget();

    // One draw on the screen as it reaches the backend.
    struct Command {
        enum Kind { Copy, Fill, Geometry } kind = Copy;
        TextureHandle texture = nullptr;
        PixelRect src{};
        PixelRectF dst{};
        Color4B color{255, 255, 255, 255};  // colour mod and alpha
        BlendMode blend = BlendMode::Alpha;
        Vertex vertices[4];
    };
    // Benchmarks: the screen draws made from now on are also appended to `log` (null stops).
    void setDrawLog(std::vector<Command>* log) { drawLog_ = log; }

    PixelFrame readPixels();  // the current frame; empty when it cannot be read
    bool savePNG(const std::string& path);

    // The backend objects behind it, for the engine's own files (engine/render/RendererSdl.h).
    struct Backend;
    Backend& backend() const { return *backend_; }

private:
    void submit(const Command& c);
    void execute(const Command& c);
    bool coversViewport(const Command& c) const;
    PixelBox screenArea(const Command& c) const;
    bool opaqueArea(const Command& c, PixelBox& area) const;
    bool partsOf(size_t i, std::vector<Command>& out);
    void drawPlanned(size_t i);
    bool clipToViewport(const Command& c, PixelRect& src, PixelRectF& dst) const;
    PixelRectF pixelQuad(const Affine& world, Size size) const;
    bool drawTrimmedScaled(const Texture& tex, const PixelRect& src, Size size, const Affine& world, Color3B color,
                           uint8_t opacity, BlendMode blend);
    static bool clipTo(const Command& c, const PixelRect& area, PixelRect& src, PixelRectF& dst);
    bool fromMovingCopy(const Command& c, std::vector<Command>& out);
    bool fillOwnSurface(const Command& c);
    PixelRectF geometryArea() const;
    bool isTranslucentCover(const Command& c) const;
    size_t drawUnderCover(size_t first);
    void clearIfPending();
    void flush();

    std::vector<Command> pending_;
    std::vector<Command>* drawLog_ = nullptr;
    bool frameOpen_ = false, clearPending_ = false;
    size_t drawn_ = 0, skipped_ = 0, reused_ = 0, cut_ = 0;
    std::vector<Visible> plan_;  // per queued draw, what is left of it to draw
    std::vector<Command> parts_;
    bool software_ = false;
    uint64_t texturesEpoch_ = 0;
    std::unique_ptr<FrameUnderCover> underCover_;
    std::unique_ptr<ScaledStrips> strips_;
    std::unique_ptr<MovingCopies> moving_;
    std::unique_ptr<TrimmedCopies> trimmed_;
    std::unique_ptr<Backend> backend_;
    Size design_{750, 1334};
    int targetDepth_ = 0;
};

}  // namespace eng
