#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

// For the software renderer: a large scaled copy that moves from frame to frame without
// changing its size (a view sliding in at a turn) is scaled once, whole, and then only
// moved, drawn unscaled. A copy at rest is drawn as it always is and its scaled version
// freed, so it costs memory only while it moves.
class MovingCopies {
public:
    struct Copy {
        TextureHandle texture = nullptr;
        PixelRect src;
        int w = 0, h = 0;  // the scaled size
        // The width is left out: its edges are rounded apart, so on the move it changes
        // by a pixel from frame to frame, and the copy is kept at the first one.
        bool sameAs(const Copy& o) const { return texture == o.texture && src == o.src && h == o.h; }
    };

    MovingCopies() = default;
    MovingCopies(const MovingCopies&) = delete;
    MovingCopies& operator=(const MovingCopies&) = delete;
    // The copy scaled whole (its width may be a pixel off `copy.w`), or null: unless it
    // moved since the frame before and in that frame too, for a texture whose pixels may
    // change, or when the texture cannot be made.
    // Asking again in the same frame gives the same answer.
    TextureHandle scaled(RendererHandle r, const Copy& copy, int x, int y);
    // Frees what no draw asked for since the last call, and what stood still.
    void endFrame();
    void forget(TextureHandle texture);
    void clear();
    size_t bytes() const;

private:
    struct Entry {
        Copy copy;
        int lastX = 0, lastY = 0;  // where it stood in the frame before
        int x = 0, y = 0;
        ScaledTexture scaled;
        bool used = true, failed = false;
        bool movedBefore = false;  // a copy moved once (a scene put in place) may just stay
    };

    std::vector<Entry> entries_;
};

}  // namespace eng
