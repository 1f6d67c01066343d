/*
 * Checks the shared building blocks that screens get from KelD: buttons, number labels,
 * backgrounds and the names of view pictures. The tests set the globals these functions read, call
 * them directly and compare the returned node or name with a small table. Most need no drawing,
 * but the number label is also put into a scene, rendered and read back as pixels. The fixture
 * starts the game first, so the window size and the fonts are in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "ScreenFixture.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

class UIKit : public ScreenFixture {};

TEST_F(UIKit, CloseButtonSitsSixtyAboveFooterMarginAndInset) {
    struct Case { float margin, inset, y; };
    // The three parts simply add up: 60 with a margin of 20 and an inset of 34 gives 114.
    for (Case c : {Case{0, 0, 60}, Case{0, 34, 94}, Case{20, 0, 80}, Case{20, 34, 114}}) {
        footerBannerMargin = c.margin;
        safeFooter = c.inset;
        auto* b = KelD::createCloseBtn(7);
        EXPECT_FLOAT_EQ(b->getPositionY(), c.y) << c.margin << " " << c.inset;
        EXPECT_FLOAT_EQ(b->getPositionX(), 0.5f * winSize.width);
        EXPECT_EQ(b->getTag(), 7);
    }
}

TEST_F(UIKit, PuzzleNumberKerningFollowsFontSizeAndKeepsDigitsApart) {
    struct Case { float size, designKerning; };
    // The designed kerning is minus one fifth of the font size, so 50 gives -10 and 25 gives -5.
    for (Case c : {Case{50, -10}, Case{25, -5}, Case{40, -8}}) {
        auto* l = KelD::createPuzzleNumLabel("123", c.size, {255, 0, 0});
        const float apart = l->tightestKerningKeepingGlyphsApart("0123456789");
        // Both values are negative, and the larger one is the looser. If the designed -10 would
        // make digits touch and the limit is -7, the label must use -7.
        EXPECT_FLOAT_EQ(l->getAdditionalKerning(), std::max(c.designKerning, apart)) << c.size;
        EXPECT_LT(l->getAdditionalKerning(), 0.f) << c.size;  // still tighter than the face's own spacing
        EXPECT_EQ(l->getHorizontalAlignment(), eng::TextHAlignment::RIGHT);
        EXPECT_EQ(l->getAnchorPoint().x, 1.0f);
        EXPECT_EQ(l->getTextColor().r, 255);
        EXPECT_EQ(l->getTextColor().g, 0);
    }

    // Drawn, every digit of a score stands on its own: runs of red columns, one per digit.
    auto* scene = eng::Scene::create();
    // A black ground leaves the digits as the only red in the rows that are examined.
    scene->addChild(eng::LayerColor::create({0, 0, 0, 255}));
    struct Shown { const char* text; float size; int digits; };
    const Shown shown[] = {{"1000", 50, 4}, {"700", 50, 3}, {"88", 25, 2}, {"123456", 40, 6}};
    std::vector<eng::Label*> labels;
    float y = 1200;
    for (const Shown& s : shown) {
        auto* l = KelD::createPuzzleNumLabel(s.text, s.size, {255, 0, 0});
        l->setPosition(700, y);
        scene->addChild(l);
        labels.push_back(l);
        // The labels stand 150 apart, at 1200, 1050, 900 and 750, so that no label reaches into
        // the rows scanned for another.
        y -= 150;
    }
    eng::Director::shared().replaceScene(scene);
    app->frames(2);
    eng::Application::shared().renderFrame();
    const eng::PixelFrame f = eng::Renderer::shared().readPixels();
    // Converts design units to pixels. The boxes are in design units, while the frame is read back
    // in pixels.
    const float px = eng::Renderer::shared().scale();
    const float designH = static_cast<float>(f.height) / px;
    for (size_t i = 0; i < labels.size(); ++i) {
        const eng::Rect box = labels[i]->getWorldBoundingBox();
        // Design y grows upwards but pixel rows are counted from the top, so the box is flipped.
        // At scale 1 and a height of 1334, a top edge at 1225 becomes row 109.
        const int top = static_cast<int>((designH - box.maxY()) * px), bottom = static_cast<int>((designH - box.minY()) * px);
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < f.width; ++x) {
            bool red = false;
            // The rows are clamped to the frame, and the search ends at the first red pixel
            // because one is enough to mark the column.
            for (int row = std::max(0, top); row < std::min(f.height, bottom) && !red; ++row) {
                const eng::Color4B c = f.colorAt(x, row);
                // The limits also accept the darker red of smoothed edges, but not the black
                // ground.
                red = c.r > 120 && c.g < 60;
            }
            // A run begins where a red column follows one without red. "88" must give two runs,
            // and digits that touched would merge into one.
            if (red && !inRun) ++runs;
            inRun = red;
        }
        EXPECT_EQ(runs, shown[i].digits) << shown[i].text;
    }
}

TEST_F(UIKit, ButtonCaptionWrapsWithinNinetyPercent) {
    struct Case { const char* text; float width; bool wraps; };
    const Case cases[] = {
        {"OK", 300, false},
        {"All saved data will be erased. Do you really want to start over?", 300, true},
        {"今までのデータが全て消去されます。本当に最初からやり直しますか？", 300, true},
        {"Nouvelle partie", 120, true},
    };
    for (const Case& c : cases) {
        auto* b = KelD::createBtn(c.text, 100, 100, c.width, 80, 1, 40);
        ASSERT_EQ(b->getChildrenCount(), 1u) << c.text;
        auto* caption = dynamic_cast<eng::Label*>(b->getChildren()[0]);
        ASSERT_NE(caption, nullptr);
        // The caption may use nine tenths of the button, with half a unit for rounding: 270.5 for
        // a width of 300 and 108.5 for 120.
        EXPECT_LE(caption->getContentSize().width, 0.9f * c.width + 0.5f) << c.text;
        EXPECT_EQ(caption->getStringNumLines() > 1, c.wraps) << c.text;
        EXPECT_FLOAT_EQ(caption->getPositionX(), 0.5f * b->getContentSize().width);
        // Half of the button's height of 80, so a caption stays centred however many lines it
        // takes.
        EXPECT_FLOAT_EQ(caption->getPositionY(), 40);
        // Wrapping must not alter the text itself, for instance by putting line breaks into it.
        EXPECT_EQ(caption->getString(), c.text);
    }
}

TEST_F(UIKit, ButtonsTakeTheirRequestedSize) {
    auto* b = KelD::createBtn(200, 300, 450, 100, 1002);
    EXPECT_EQ(b->getContentSize(), (eng::Size{450, 100}));
    EXPECT_EQ(b->getPosition(), (eng::Vec2{200, 300}));
    // The flexible sprite is given a size but no position, and it places itself in the middle of
    // the window.
    auto* f = KelD::createFlexSprite(600, 667);
    EXPECT_EQ(f->getContentSize(), (eng::Size{600, 667}));
    EXPECT_EQ(f->getPosition(), (eng::Vec2{0.5f * winSize.width, 0.5f * winSize.height}));
    auto* blank = KelD::createBlankBtn("Bug", 10, 10, 300, 80, 1005, 30);
    EXPECT_TRUE(blank->isCascadeOpacityEnabled());
}

TEST_F(UIKit, ViewNames) {
    struct Case { int room, dir, door; const char* name; };
    // A door of -1 stands for no stored value and gives the same name as a closed door. The suffix
    // belongs to room 1, direction 3, so an open door leaves "12" as it is.
    for (Case c : {Case{1, 3, -1, "13-0"}, Case{1, 3, 1, "13-1"}, Case{1, 2, 1, "12"}, Case{0, 0, -1, "00"}}) {
        roomID = c.room;
        dirID = c.dir;
        if (c.door < 0) KelD::deleteValue("13doorOpen");
        else KelD::setIt("13doorOpen", c.door);
        EXPECT_EQ(KelD::viewNameAtRoomDir(), c.name);
    }
    struct BonusCase { int room, dir, scene; const char* name; };
    // A scene above 0 is put in front, as in "3_13-1", while 0 and -1 add nothing. View 13 has its
    // "-1" here without any door value being set for it.
    for (BonusCase c : {BonusCase{1, 3, 0, "13-1"}, BonusCase{1, 3, 3, "3_13-1"}, BonusCase{0, 2, 1, "1_02"},
                        BonusCase{2, 3, -1, "23"}}) {
        B_roomID = c.room;
        B_dirID = c.dir;
        B_sceneID = c.scene;
        EXPECT_EQ(KelD::viewNameAtRoomDirBonus(), c.name);
    }
}

// While the ending runs, its number picks the picture and the room is ignored. With the flag back
// at 0, room 1 and direction 2 give "12.jpg" again.
TEST_F(UIKit, CommonBackShowsEndingPictureDuringTheEnding) {
    roomID = 1;
    dirID = 2;
    EndingFlag = 2;
    auto* back = KelD::createCommonBack();
    EXPECT_EQ(back->getFileName(), "end2.jpg");
    EndingFlag = 0;
    back = KelD::createCommonBack();
    EXPECT_EQ(back->getFileName(), "12.jpg");
    // The white veil covers exactly the picture.
    auto* veil = back->getChildByName("veil");
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getContentSize(), back->getContentSize());
    EXPECT_EQ(veil->getOpacity(), 100);
}

}  // namespace
