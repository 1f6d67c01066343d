/*
 * Picks the design size and layout factors from a platform code and the frame's height divided by
 * its width. Platforms 3, 4 and 5 get a design 750 wide whose height varies; other codes keep the
 * frame's size.
 */
#include "app/DesignResolution.h"

namespace {

LayoutChoice sized(float w, float h) {
    LayoutChoice c;
    c.designSize = {w, h};
    return c;
}

// The steps run from the tallest screen down, so their order matters: 2340 / 1080 = 2.17 gives
// 1622 and 2160 / 1080 = 2.0 gives 1500. Exactly 2.1 also gives 1500, because the first test is
// strict.
LayoutChoice android(double r) {
    if (r > 2.1) return sized(750, 1622);
    if (r >= 2.0) return sized(750, 1500);
    if (r >= 1.7) {
        LayoutChoice c = sized(750, 1334);
        c.detailY_rate = 0.48f;
        return c;
    }
    return sized(750, 1125);
}

LayoutChoice iphone(double r) {
    if (r > 2.1) {
        LayoutChoice c = sized(750, 1622);
        c.safeHeader = 88;
        c.safeFooter = 68;
        c.safeAdFooter = 57;
        return c;
    }
    // No 750 x 1500 step on the iPhone.
    if (r >= 1.7) {
        LayoutChoice c = sized(750, 1334);
        c.detailY_rate = 0.48f;
        return c;
    }
    return sized(750, 1125);
}

}  // namespace

// A width of 0 or less counts as ratio 0, which leads to 750 by 1125 on platforms 3 and 4.
LayoutChoice chooseLayout(int platformCode, int frameWidth, int frameHeight) {
    // Exact ratio in double: 2268 / 1080 must compare equal to 2.1.
    double r = frameWidth > 0 ? static_cast<double>(frameHeight) / frameWidth : 0.0;
    switch (platformCode) {
        case 3: return android(r);
        case 4: return iphone(r);
        case 5: {
            LayoutChoice c = sized(750, 1125);
            c.detailY_rate = 0.46f;
            c.detailScale = 0.9f;
            return c;
        }
        default: {
            LayoutChoice c;
            c.hasDesignSize = false;
            c.designSize = {static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
            return c;
        }
    }
}
