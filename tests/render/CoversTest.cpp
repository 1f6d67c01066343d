// What a draw leaves visible under the opaque rectangles drawn after it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Covers.h"

namespace {

using eng::PixelBox;
using eng::Visible;

// Boxes are x0, y0, x1, y1 with the far edges exclusive: a cover starting at row 1300 does not
// touch a draw that ends at 1300. Only the rows of the bands are compared.
struct Case {
    const char* what;
    std::vector<PixelBox> covers;
    Visible::Kind kind;
    std::vector<PixelBox> bands;
};

TEST(Covers, RowsLeftVisibleOfADraw) {
    const PixelBox draw{0, 100, 1080, 1300};
    // In the case of three covers, the one over rows 200 to 1250 hides the most and leaves 100 to
    // 200 and 1250 to 1300; the cover ending at 210 then hides the upper band.
    const Case cases[] = {
        {"nothing over it", {}, Visible::Whole, {}},
        {"a cover over all of it", {{0, 0, 1080, 1920}}, Visible::Hidden, {}},
        {"a cover one pixel short of its width", {{1, 0, 1080, 1920}}, Visible::Whole, {}},
        {"a band across the middle", {{0, 150, 1080, 1250}}, Visible::Rows, {{0, 100, 1080, 150}, {0, 1250, 1080, 1300}}},
        {"a cover over its lower part", {{0, 700, 1080, 1920}}, Visible::Rows, {{0, 100, 1080, 700}}},
        {"a cover beside it", {{0, 1300, 1080, 1920}}, Visible::Whole, {}},
        {"the widest of two covers counts; a band under another goes",
         {{0, 400, 1080, 1000}, {0, 200, 1080, 1250}, {0, 0, 1080, 210}},
         Visible::Rows,
         {{0, 1250, 1080, 1300}}},
        {"two bands each under a cover of their own", {{0, 150, 1080, 1250}, {0, 0, 1080, 160}, {0, 1240, 1080, 1920}},
         Visible::Hidden, {}},
    };
    for (const Case& c : cases) {
        const Visible v = eng::visibleUnder(draw, c.covers);
        EXPECT_EQ(v.kind, c.kind) << c.what;
        // The count is read for Rows only, and the fatal check keeps the loop below within the
        // bands returned.
        ASSERT_EQ(static_cast<size_t>(v.kind == Visible::Rows ? v.count : 0), c.bands.size()) << c.what;
        for (size_t i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(v.band[i].y0, c.bands[i].y0) << c.what;
            EXPECT_EQ(v.band[i].y1, c.bands[i].y1) << c.what;
        }
    }
}

}  // namespace
