/*
 * Works out which part of a draw still shows under covers drawn after it: nothing, or up to two
 * full-width bands of rows. Covers are judged singly, so a draw hidden only by several together is
 * not reported hidden at the first test.
 */
#include "engine/render/Covers.h"

#include <algorithm>

namespace eng {

namespace {

bool hiddenByOne(const PixelBox& r, const std::vector<PixelBox>& covers) {
    return std::any_of(covers.begin(), covers.end(), [&](const PixelBox& c) { return c.contains(r); });
}

}  // namespace

Visible visibleUnder(const PixelBox& draw, const std::vector<PixelBox>& laterCovers) {
    Visible v;
    if (draw.empty() || hiddenByOne(draw, laterCovers)) {
        v.kind = Visible::Hidden;
        return v;
    }
    // The cover hiding the most rows of the draw across its whole width.
    const PixelBox* best = nullptr;
    int bestRows = 0;
    for (const PixelBox& c : laterCovers) {
        // A cover narrower than the draw would leave its sides showing, so it cannot remove whole
        // rows.
        if (c.x0 > draw.x0 || c.x1 < draw.x1) continue;
        const int rows = std::min(c.y1, draw.y1) - std::max(c.y0, draw.y0);
        if (rows > bestRows) {
            bestRows = rows;
            best = &c;
        }
    }
    if (!best) return v;
    v.kind = Visible::Rows;
    // What remains lies above and below the best cover: a draw over rows 0 to 100 with a cover
    // over 30 to 60 leaves 0 to 30 and 60 to 100. Another cover may still hide either band.
    const PixelBox bands[2] = {{draw.x0, draw.y0, draw.x1, std::min(draw.y1, best->y0)},
                                {draw.x0, std::max(draw.y0, best->y1), draw.x1, draw.y1}};
    for (const PixelBox& b : bands)
        if (!b.empty() && !hiddenByOne(b, laterCovers)) v.band[v.count++] = b;
    if (v.count == 0) v.kind = Visible::Hidden;
    return v;
}

}  // namespace eng
