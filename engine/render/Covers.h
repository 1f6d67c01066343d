#pragma once
#include <vector>

namespace eng {

// A rectangle of whole output pixels by its edges, half-open: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    int height() const { return y1 - y0; }
};

// What is left of a draw under the opaque rectangles drawn after it in the same frame:
// all of it, nothing, or the rows above and below one cover that spans its whole width.
struct Visible {
    enum Kind { Whole, Hidden, Rows } kind = Whole;
    int count = 0;      // bands, for Rows
    PixelBox band[2]{};  // top band first
};

Visible visibleUnder(const PixelBox& draw, const std::vector<PixelBox>& laterCovers);

}  // namespace eng
