#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

// For the software renderer: a large scaled copy with most of it hidden is drawn from a
// strip of its visible rows, unscaled. SDL cannot be asked to scale the rows alone (its
// scaler starts its sampling anew at the cut edge, so they would land a fraction of a
// pixel apart); the strip is scaled by our own scaler, which gives the rows exactly as
// SDL's whole copy has them, from the source rows they need. A strip is kept while its
// copy is drawn the same way frame after frame.
class ScaledStrips {
public:
    struct Copy {
        TextureHandle texture = nullptr;
        PixelRect src;
        int w = 0, h = 0;  // the scaled size
        bool operator==(const Copy&) const = default;
    };
    struct Rows {
        int y0 = 0, y1 = 0;  // rows of the scaled copy, from its top
        bool operator==(const Rows&) const = default;
    };

    ScaledStrips() = default;
    ScaledStrips(const ScaledStrips&) = delete;
    ScaledStrips& operator=(const ScaledStrips&) = delete;
    // The rows stacked in order as one texture, or null: the first frame a copy is asked
    // for with other rows than in the frame before (a cover on the move), for a texture
    // whose pixels may change, one SDL's linear scaler does not take, or when the texture
    // cannot be made.
    TextureHandle strip(RendererHandle r, const Copy& copy, const std::vector<Rows>& rows);
    // Frees the strips no draw asked for since the last call.
    void endFrame();
    void forget(TextureHandle texture);
    void clear();
    size_t bytes() const;

private:
    struct Entry {
        Copy copy;
        std::vector<Rows> rows;
        ScaledTexture strip;
        uint64_t firstFrame = 0;
        bool used = true, failed = false;
    };
    ScaledTexture build(RendererHandle r, const Copy& copy, const std::vector<Rows>& rows);

    std::vector<Entry> entries_;
    TexturePixels source_;  // kept: each close-up opened makes its strips at once
    uint64_t frame_ = 0;
};

}  // namespace eng
