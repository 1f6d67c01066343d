/*
 * Checks how labels wrap, measure and draw text, partly from the label's own figures and partly
 * from the pixels of a rendered frame. The fixture puts a black layer behind the labels, and
 * inkBox() renders the scene and bounds whatever is brighter. It measures the whole scene at once,
 * so tests that draw several labels take one away before adding the next.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "engine/text/Label.h"
#include "support/Harness.h"

namespace {

using eng::Label;
using eng::TextHAlignment;

struct Lang { const char* code; const char* text; };

const Lang kParagraphs[] = {
    {"ja", "砂浜のリゾートに閉じ込められてしまった。「ここはどこ？」と辺りを見回すと、海の向こうに小さな島が見える！扉には鍵がかかっている。"},
    {"en", "You are shut in a beach resort. Look around, pick up what you find, and solve the puzzles to open the gate."},
    {"ko", "해변 리조트에 갇혀 버렸습니다. 주변을 둘러보고 찾은 물건을 사용해서 퍼즐을 풀고 문을 여세요!"},
    {"fr", "Vous êtes enfermé dans une station balnéaire. Regardez autour de vous, ramassez ce que vous trouvez : où est la clé ?"},
    {"it", "Sei rinchiuso in un resort sulla spiaggia. Guardati intorno, raccogli ciò che trovi e risolvi gli enigmi per aprire il cancello."},
    {"zh_cn", "你被关在海滩度假村里。环顾四周，捡起找到的东西，解开谜题，打开大门吧！这里到底是哪里？"},
    {"zh_tw", "你被關在海灘度假村裡。環顧四周，撿起找到的東西，解開謎題，打開大門吧！這裡到底是哪裡？"},
    {"ru", "Вы заперты на пляжном курорте. Осмотритесь, подберите то, что найдёте, и решите головоломки, чтобы открыть ворота."},
};

// The members are built before SetUp() runs, so the engine exists when the scene is created.
class LabelTest : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{3, 1080, 1920}, false};  // 750 x 1334 design at 1.44 px per unit
    eng::Scene* scene = nullptr;

    void SetUp() override {
        scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create({0, 0, 0, 255}));
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }

    // Bounding box in output pixels of everything brighter than the black background.
    eng::PixelRect inkBox() {
        eng::Application::shared().renderFrame();
        const eng::PixelFrame f = eng::Renderer::shared().readPixels();
        // The box starts inside out, so a frame without ink gives a negative width: at 1080 px
        // wide, w = -1 - 1080 + 1 = -1080. Callers test w for that.
        int x0 = f.width, y0 = f.height, x1 = -1, y1 = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const eng::Color4B c = f.colorAt(x, y);
                // Faint antialiasing is left out: a grey of 20, 20, 20 sums to 60 and does not
                // count, 21, 21, 21 does.
                if (c.r + c.g + c.b > 60) {
                    x0 = std::min(x0, x); x1 = std::max(x1, x);
                    y0 = std::min(y0, y); y1 = std::max(y1, y);
                }
            }
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

TEST_F(LabelTest, EveryLanguageWrapsInsideItsWidthWithEveryGlyphProvided) {
    const float width = 400;
    float px = eng::Renderer::shared().scale();
    auto& lib = eng::FontLibrary::shared();
    TTF_Font* mainFont = lib.open(lib.systemFontPath("arial.ttf"), 40);
    TTF_Font* fallback = lib.fallback(40);
    ASSERT_TRUE(mainFont);
    ASSERT_TRUE(fallback);
    for (const auto& p : kParagraphs) {
        SCOPED_TRACE(p.code);
        for (uint32_t cp : eng::decodeUtf8(p.text)) {
            if (cp == ' ') continue;
            // A character may come from either face, since the label falls back for what its own
            // font lacks.
            EXPECT_TRUE(TTF_GlyphIsProvided32(mainFont, cp) || TTF_GlyphIsProvided32(fallback, cp))
                << "U+" << std::hex << cp;
        }
        auto* l = Label::createWithSystemFont(p.text, "arial.ttf", 32, {width, 0}, TextHAlignment::LEFT);
        l->setPosition(375, 667);
        scene->addChild(l, 1);
        EXPECT_EQ(l->missingGlyphCount(), 0);
        EXPECT_GE(l->getStringNumLines(), 3);
        EXPECT_FLOAT_EQ(l->getContentSize().width, width);
        eng::PixelRect ink = inkBox();
        ASSERT_GT(ink.w, 0);
        // Inside the fixed width (one pixel of antialiasing either side), and as tall as its lines.
        eng::Vec2 left = eng::Renderer::shared().designToPixel({375 - width / 2, 0});
        // At 1.44 px a unit the box runs from 175 * 1.44 = 252 to 252 + 576 = 828 px, and the fill
        // check below wants more than 403 px of ink.
        EXPECT_GE(ink.x, static_cast<int>(left.x) - 1);
        EXPECT_LE(ink.x + ink.w, static_cast<int>(left.x + width * px) + 1);
        EXPECT_GT(ink.w, width * px * 0.7f) << "lines should be filled before wrapping";
        // One line fewer than the count, as the ink of the outer lines need not reach their full
        // height; three lines need more than 2 * 32 * 1.44 = 92 px.
        EXPECT_GT(ink.h, (l->getStringNumLines() - 1) * 32 * px);
        l->removeFromParent();
        app.frames(1);
    }
}

// The CJK face is large: a size of it is opened only for text the label's own font lacks.
TEST_F(LabelTest, TheFallbackFaceOpensOnlyForGlyphsTheFontLacks) {
    auto& lib = eng::FontLibrary::shared();
    // The font is opened in output pixels, so size 23 is looked up as 23 * 1.44 = 33. The first
    // check needs this size not to be open already.
    const int px = static_cast<int>(std::lround(23 * eng::Renderer::shared().scale()));
    auto* latin = Label::createWithSystemFont("Pick up what you find.", "arial.ttf", 23);
    scene->addChild(latin);
    EXPECT_FALSE(lib.isOpen(lib.fallbackPath(), px));
    auto* japanese = Label::createWithSystemFont("扉には鍵がかかっている。", "arial.ttf", 23);
    scene->addChild(japanese);
    EXPECT_TRUE(lib.isOpen(lib.fallbackPath(), px));
    EXPECT_EQ(japanese->missingGlyphCount(), 0);
    EXPECT_GT(japanese->getContentSize().width, 0);
}

TEST_F(LabelTest, WrappingKeepsWordsWholeAndClosingPunctuationOffLineStarts) {
    const std::u32string closing = U"。、」！？";
    const char* ja = "「はい。」と言った。それから、「本当に？」と聞き返した！すると彼は、「もちろん！」と答えた。ええ、ええ、そうですとも。";
    // From 3 to about 11 times the font size, so the breaks fall at different places in the text.
    for (float width : {90.f, 130.f, 150.f, 170.f, 210.f, 260.f, 333.f}) {
        SCOPED_TRACE(width);
        auto* l = Label::createWithSystemFont(ja, "", 30, {width, 0});
        std::string joined;
        auto lines = l->getLines();
        ASSERT_GE(lines.size(), 2u);
        for (size_t i = 0; i < lines.size(); ++i) {
            auto cps = eng::decodeUtf8(lines[i]);
            ASSERT_FALSE(cps.empty());
            EXPECT_EQ(closing.find(static_cast<char32_t>(cps.front())), std::u32string::npos) << lines[i];
            EXPECT_NE(cps.back(), 0x300Cu) << "opening bracket at a line end: " << lines[i];
            joined += lines[i];
        }
        // The text has no spaces, so the lines put together must give it back unchanged.
        EXPECT_EQ(joined, ja);
    }
    const std::string en = "The gate opens when every lamp in the resort is lit.";
    auto* l = Label::createWithSystemFont(en + "\nNext", "", 30, {200, 0});
    auto lines = l->getLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "Next");
    std::string joined;
    // The last line follows the newline and is left out of the rejoined sentence.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_NE(lines[i].front(), ' ');
        EXPECT_NE(lines[i].back(), ' ');
        joined += (i ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, en);  // only spaces were turned into breaks
}

TEST_F(LabelTest, LetterSpacingChangesWidthAndLinesFollowNewlines) {
    auto* plain = Label::createWithSystemFont("Hint & Answer", "arial.ttf", 80);
    auto* tight = Label::createWithSystemFont("Hint & Answer", "arial.ttf", 80);
    tight->setAdditionalKerning(-4);
    auto* wide = Label::createWithSystemFont("Hint & Answer", "arial.ttf", 80);
    wide->setAdditionalKerning(6);
    float w = plain->getContentSize().width;
    // Thirteen characters have twelve gaps, so the widths change by -48 and +72 units.
    EXPECT_NEAR(tight->getContentSize().width, w - 12 * 4, 2);
    EXPECT_NEAR(wide->getContentSize().width, w + 12 * 6, 2);

    auto* two = Label::createWithSystemFont("one\ntwo", "arial.ttf", 40);
    auto* one = Label::createWithSystemFont("one", "arial.ttf", 40);
    EXPECT_EQ(two->getStringNumLines(), 2);
    EXPECT_NEAR(two->getContentSize().height, 2 * one->getContentSize().height, 1);
    EXPECT_EQ(two->displayedText(), "one\ntwo");
    auto* empty = Label::createWithSystemFont("", "arial.ttf", 40);
    scene->addChild(empty);
    EXPECT_EQ(empty->getContentSize().width, 0.f);
    EXPECT_LE(inkBox().w, 0);  // an empty text draws nothing and does not fail
}

TEST_F(LabelTest, AlignmentShadowAndMissingFont) {
    struct Case { TextHAlignment align; float inkFrom, inkTo; };  // expected ink in the 600-unit box (design x)
    // The box is centred on 375 and spans 75 to 675; each range is far narrower, so a wrong
    // alignment falls outside it.
    const Case cases[] = {{TextHAlignment::LEFT, 75, 300}, {TextHAlignment::CENTER, 262, 488},
                          {TextHAlignment::RIGHT, 450, 675}};
    float px = eng::Renderer::shared().scale();
    for (const auto& c : cases) {
        auto* l = Label::createWithSystemFont("iii", "arial.ttf", 40, {600, 0}, c.align);
        l->setPosition(375, 667);
        scene->addChild(l);
        eng::PixelRect ink = inkBox();
        // 750 units at 1.44 fill the 1080 px width, so there is no side margin to subtract.
        float from = ink.x / px, to = (ink.x + ink.w) / px;
        EXPECT_GE(from, c.inkFrom) << static_cast<int>(c.align);
        EXPECT_LE(to, c.inkTo) << static_cast<int>(c.align);
        l->removeFromParent();
        app.frames(1);
    }
    // A shadow offset down-right by 20 units widens the ink by about that much.
    auto* a = Label::createWithSystemFont("Kaloa", "arial.ttf", 50);
    a->setPosition(375, 667);
    scene->addChild(a);
    // Measured before the shadow is switched on, as the base for the growth: 28.8 px expected,
    // give or take 10.64.
    int plainW = inkBox().w;
    a->enableShadow({255, 255, 255, 255}, {20, -20}, 2);
    eng::PixelRect shadowed = inkBox();
    EXPECT_NEAR(shadowed.w - plainW, 20 * px, 3 * 2 * px + 2);
    a->removeFromParent();

    // Cleared first so that the entry found below was recorded for this label.
    eng::AssetAudit::clear();
    auto* m = Label::createWithTTF("Missing", "NoSuchFace.ttf", 40);
    // A font that cannot be found still gives a label with a size, and the miss is recorded as a
    // pair of kind and name.
    EXPECT_GT(m->getContentSize().width, 0.f);
    auto missing = eng::AssetAudit::missing();
    EXPECT_NE(std::find(missing.begin(), missing.end(), std::make_pair(std::string("font"), std::string("NoSuchFace.ttf"))),
              missing.end());
}

}  // namespace
