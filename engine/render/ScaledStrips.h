#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

// For the software renderer: a large scaled copy drawn the same way frame after frame
// with most of it hidden is scaled once, and from then on only its visible rows are drawn,
// unscaled, from a strip. Cutting the scaled copy itself would not do: SDL's scaler
// starts its sampling anew at the cut edge, so the rows would land a fraction of a pixel
// apart. The strip holds the rows exactly as the whole copy has them.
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
    // for with other rows than in the frame before (a moving cover is not worth scaling
    // for every frame), a texture whose pixels may change, or when the textures cannot
    // be made.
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
    TextureHandle build(RendererHandle r, const Copy& copy, const std::vector<Rows>& rows);

    std::vector<Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace eng
