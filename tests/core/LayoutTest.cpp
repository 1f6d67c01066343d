/*
 * Checks how a platform number and a frame size become a design size, margins and scale. The table
 * drives the choosing function directly, row by row, with ratios on and beside the limits. The
 * launch test then starts the app and compares the globals and the director's visible size with
 * the same function's answer.
 */
#include <gtest/gtest.h>

#include "app/DesignResolution.h"
#include "services/Globals.h"
#include "support/Harness.h"

namespace {

struct LayoutCase {
    const char* what;
    int platform, w, h;
    bool hasDesign;
    float designH, detailY, safeHeader, safeFooter, safeAdFooter, detailScale;
};

// The ratio is h / w, and the rows pin which side a limit belongs to. For platform 3, 2268 / 1080
// is exactly 2.1 and still gives 1500, while 1700 / 1000 is exactly 1.7 and already gives 1334.
const LayoutCase kCases[] = {
    {"android tall 2.17", 3, 1080, 2340, true, 1622, 0.5f, 0, 0, 0, 1.0f},
    {"android exactly 2.0", 3, 1080, 2160, true, 1500, 0.5f, 0, 0, 0, 1.0f},
    {"android exactly 2.1 is not above", 3, 1080, 2268, true, 1500, 0.5f, 0, 0, 0, 1.0f},
    {"android 1.78", 3, 1080, 1920, true, 1334, 0.48f, 0, 0, 0, 1.0f},
    {"android exactly 1.7", 3, 1000, 1700, true, 1334, 0.48f, 0, 0, 0, 1.0f},
    {"android tablet 1.6", 3, 1200, 1920, true, 1125, 0.5f, 0, 0, 0, 1.0f},
    {"iphone notch", 4, 1170, 2532, true, 1622, 0.5f, 88, 68, 57, 1.0f},
    {"iphone exactly 2.1 has no 1500 step", 4, 1080, 2268, true, 1334, 0.48f, 0, 0, 0, 1.0f},
    {"iphone exactly 2.0", 4, 1080, 2160, true, 1334, 0.48f, 0, 0, 0, 1.0f},
    {"iphone 1.5", 4, 640, 960, true, 1125, 0.5f, 0, 0, 0, 1.0f},
    {"ipad", 5, 1536, 2048, true, 1125, 0.46f, 0, 0, 0, 0.9f},
    {"ipad any ratio", 5, 1080, 2340, true, 1125, 0.46f, 0, 0, 0, 0.9f},
    {"other keeps the frame", 0, 800, 1280, false, 1280, 0.5f, 0, 0, 0, 1.0f},
};

TEST(DesignResolution, TableRows) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        LayoutChoice l = chooseLayout(c.platform, c.w, c.h);
        EXPECT_EQ(l.hasDesignSize, c.hasDesign);
        // With a design size the width is fixed at 750; without one the frame's own width stays.
        EXPECT_FLOAT_EQ(l.designSize.width, c.hasDesign ? 750.f : static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(l.designSize.height, c.designH);
        EXPECT_FLOAT_EQ(l.detailY_rate, c.detailY);
        EXPECT_FLOAT_EQ(l.safeHeader, c.safeHeader);
        EXPECT_FLOAT_EQ(l.safeFooter, c.safeFooter);
        EXPECT_FLOAT_EQ(l.safeAdFooter, c.safeAdFooter);
        EXPECT_FLOAT_EQ(l.detailScale, c.detailScale);
    }
}

TEST(DesignResolution, LaunchSetsGlobalsAndMarginsOnEveryPlatform) {
    for (int platform : {3, 4, 5, 0}) {
        SCOPED_TRACE(platform);
        // Leftovers from an earlier launch must not survive the reset step.
        detailY_rate = 0.1f;
        safeHeader = 5;
        headerBannerMargin = 0;
        footerBannerMargin = 7;
        // The globals above must be spoiled before this line, since building the app runs the
        // launch that resets them.
        testing_support::HeadlessApp app({platform, 1170, 2532});
        EXPECT_FLOAT_EQ(headerBannerMargin, 20.f);
        EXPECT_FLOAT_EQ(footerBannerMargin, 0.f);
        LayoutChoice expected = chooseLayout(platform, 1170, 2532);
        EXPECT_FLOAT_EQ(detailY_rate, expected.detailY_rate);
        EXPECT_FLOAT_EQ(safeHeader, expected.safeHeader);
        EXPECT_EQ(eng::Director::shared().getVisibleSize(), expected.designSize);
        EXPECT_EQ(winSize, expected.designSize);
    }
}

}  // namespace
