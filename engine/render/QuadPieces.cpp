/*
 * Cuts a large quad into a grid of smaller ones to keep its triangles small. quadPieces measures
 * the top and left sides, has cutsAlong choose the cut positions for each, and lets QuadMap work
 * out the corners of the grid cells. Cells outside the clip are dropped, and the rest become four
 * vertices and six indices apiece. quadFitsWhole lets a caller find out first whether the cutting
 * is needed.
 */
#include "engine/render/QuadPieces.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Box {
    float x0, y0, x1, y1;
};

template <size_t N>
Box boundsOf(const Vertex (&corners)[N]) {
    Box b{corners[0].position.x, corners[0].position.y, corners[0].position.x, corners[0].position.y};
    for (const Vertex& v : corners) {
        b.x0 = std::min(b.x0, v.position.x);
        b.y0 = std::min(b.y0, v.position.y);
        b.x1 = std::max(b.x1, v.position.x);
        b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

// Affine over the quad: (s, t) from the top-left corner, s towards the top right, t
// towards the bottom left, both 0..1.
struct QuadMap {
    const Vertex* q;
    // Corner q[2] is not read: the quad is taken as a parallelogram, so (1, 1) comes out as top
    // right plus bottom left minus top left.
    Vertex at(float s, float t) const {
        auto lerp = [s, t](float o, float across, float down) { return o + (across - o) * s + (down - o) * t; };
        auto lerp8 = [&](uint8_t o, uint8_t across, uint8_t down) {
            return static_cast<uint8_t>(std::clamp(std::lround(lerp(o, across, down)), 0L, 255L));
        };
        const Vertex &o = q[0], &a = q[1], &d = q[3];
        return {{lerp(o.position.x, a.position.x, d.position.x), lerp(o.position.y, a.position.y, d.position.y)},
                {lerp8(o.color.r, a.color.r, d.color.r), lerp8(o.color.g, a.color.g, d.color.g),
                 lerp8(o.color.b, a.color.b, d.color.b), lerp8(o.color.a, a.color.a, d.color.a)},
                {lerp(o.texCoord.x, a.texCoord.x, d.texCoord.x), lerp(o.texCoord.y, a.texCoord.y, d.texCoord.y)}};
    }
};

// Cut positions 0..1 along one side: `units` whole units (texels or pixels) that span
// `pixels`, grouped so that a piece spans at most `maxSpan` pixels where it can. At most
// kMaxCuts pieces a side, however far a picture is blown up.
constexpr int kMaxCuts = 256;
std::vector<float> cutsAlong(float units, float pixels, float maxSpan) {
    // At least one unit, so a side of no length still gives one piece and the divisions by whole
    // have no zero.
    const int whole = static_cast<int>(std::clamp(std::lround(units), 1L, 1L << 20));
    // 1000 texels over 4000 pixels with maxSpan 128 give 128 * 1000 / 4000 = 32 texels a piece.
    // Over 100000 pixels the result is 1, but the lower bound (1000 + 255) / 256 = 4 wins, which
    // makes 250 pieces of 400 pixels.
    const double fit = std::floor(static_cast<double>(maxSpan) * whole / std::max(pixels, 1.f));
    const int perPiece = std::clamp(static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(whole))),
                                    (whole + kMaxCuts - 1) / kMaxCuts, whole);
    std::vector<float> cuts;
    for (int i = 0; i < whole; i += perPiece) cuts.push_back(static_cast<float>(i) / whole);
    cuts.push_back(1.f);
    return cuts;
}

float distance(Vec2 a, Vec2 b) { return (b - a).length(); }

}  // namespace

bool quadFitsWhole(const Vertex (&quad)[4], float maxSpan) {
    const Box b = boundsOf(quad);
    return b.x1 - b.x0 <= maxSpan && b.y1 - b.y0 <= maxSpan;
}

QuadPieces quadPieces(const Vertex (&quad)[4], const PixelRectF& clip, float maxSpan, int texW, int texH) {
    QuadPieces out;
    // Side lengths, not bounds, so turning the quad does not change the grid; a square piece of
    // 128 pixels turned by 45 degrees is about 181 pixels wide.
    const float across = distance(quad[0].position, quad[1].position), down = distance(quad[0].position, quad[3].position);
    // The negated comparison also refuses a maxSpan that is NaN.
    if (!std::isfinite(across) || !std::isfinite(down) || !(maxSpan > 0)) return out;
    const bool textured = texW > 0 && texH > 0;
    const float unitsAcross = textured ? std::fabs(quad[1].texCoord.x - quad[0].texCoord.x) * texW : across;
    const float unitsDown = textured ? std::fabs(quad[3].texCoord.y - quad[0].texCoord.y) * texH : down;
    const std::vector<float> ss = cutsAlong(unitsAcross, across, maxSpan), ts = cutsAlong(unitsDown, down, maxSpan);
    const QuadMap map{quad};
    for (size_t j = 0; j + 1 < ts.size(); ++j)
        for (size_t i = 0; i + 1 < ss.size(); ++i) {
            // Neighbours pass the same s and t for a shared corner, so they get identical vertices
            // and no gap opens between them.
            const Vertex piece[4] = {map.at(ss[i], ts[j]), map.at(ss[i + 1], ts[j]), map.at(ss[i + 1], ts[j + 1]),
                                     map.at(ss[i], ts[j + 1])};
            const Box b = boundsOf(piece);
            if (b.x1 <= clip.x || b.y1 <= clip.y || b.x0 >= clip.x + clip.w || b.y0 >= clip.y + clip.h) continue;
            // Counts kept pieces only: the second one kept starts at 4 and gets the triangles 4,
            // 5, 6 and 4, 6, 7.
            const int first = static_cast<int>(out.vertices.size());
            out.vertices.insert(out.vertices.end(), piece, piece + 4);
            out.indices.insert(out.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    return out;
}

}  // namespace eng
