#pragma once
#include <vector>

#include "engine/render/RenderTypes.h"

namespace eng {

// Whether SDL's software renderer draws the quad right as its two triangles: it maps a
// texture wrongly across a triangle more than about 2048 pixels wide or tall (the
// picture wraps and shears).
bool quadFitsWhole(const Vertex (&quad)[4], float maxSpan);

// A quad as a grid of pieces at most `maxSpan` pixels across, as triangles. The cuts run
// along whole texels of a `texW` x `texH` texture (0 x 0: none, whole pixels): the
// renderer rounds a corner's texture position to a texel, so a cut inside one would bend
// the picture. Pieces wholly outside `clip` are left out. The corners go around the quad:
// top left, top right, bottom right, bottom left of the picture.
struct QuadPieces {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // three a triangle
};
QuadPieces quadPieces(const Vertex (&quad)[4], const PixelRectF& clip, float maxSpan, int texW, int texH);

}  // namespace eng
