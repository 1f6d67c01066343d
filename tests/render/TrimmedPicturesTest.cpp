// Pictures cut to their visible pixels look exactly like the uncut ones: every main view
// (with and without the flags its parts depend on), every close-up, and each cut picture
// laid over a view, drawn once from Resources and once from the uncut set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "escape/Catalogue.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/PictureFile.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "escape/KelGame.h"
#include "services/KelD.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// Draws the same frames from pictures cut to their visible pixels and from uncut ones, and expects
// them equal pixel by pixel. The parameterised fixture starts an app at one frame size, keeps its
// relative search folders and works through a list of shots: useUncutPictures switches the set and
// empties the texture cache, draw shows a shot and reads the frame back, and compare counts the
// differences. Shots come from the catalogue's views and close-ups, or from the PNG files of the
// uncut set. The last test needs no uncut set, since it cuts a random picture in memory.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A sibling of the resources folder, not a folder inside it: concat adds to the last name without
// a separator, so "res" gives "res-uncut".
const fs::path kUncut = fs::path(KALOA_RESOURCES_DIR).concat("-uncut");

// How two frames of the same size differ: pixels, and the largest difference of a channel.
struct Difference {
    // Stays -1 when the frames are empty or differ in size, so a check for 0 fails instead of
    // passing on frames that were not compared.
    int pixels = -1, levels = 0;
    int far = 0;  // pixels with a channel more than kFar levels apart
};
constexpr int kFar = 32;
Difference compare(const eng::PixelFrame& a, const eng::PixelFrame& b) {
    Difference d;
    if (a.empty() || a.width != b.width || a.height != b.height) return d;
    d.pixels = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] == b.pixels[i]) continue;
        ++d.pixels;
        int levels = 0;
        // Takes the four 8-bit channels one at a time. 0x10203040 against 0x10205040 differs by
        // 0x50 - 0x30 = 32 levels in one channel, which does not count as far, because kFar itself
        // is still within the limit.
        for (int shift = 0; shift < 32; shift += 8)
            levels = std::max(levels, std::abs(static_cast<int>((a.pixels[i] >> shift) & 255) -
                                               static_cast<int>((b.pixels[i] >> shift) & 255)));
        d.levels = std::max(d.levels, levels);
        d.far += levels > kFar;
    }
    return d;
}

// Descends through nested branches. What a test expects of its keys is not looked at; the set
// merely keeps a key used in several places from being listed twice.
void collectKeys(const std::vector<catalogue::Element>& elements, std::set<std::string>& keys) {
    for (const auto& e : elements) {
        for (const auto& t : e.tests) keys.insert(t.keys.begin(), t.keys.end());
        collectKeys(e.branches, keys);
    }
}

// The search folders, with the uncut set's folders in front of them or not.
void useUncutPictures(const std::vector<std::string>& folders, bool uncut) {
    auto& files = eng::FileUtils::shared();
    // Calls alternate between the two sets, so the old paths must go first. With the uncut folders
    // in front, an uncut copy is found before the cut one, and a file that has none still comes
    // from the ordinary folders.
    files.clearSearchPaths();
    if (uncut)
        for (const auto& f : folders)
            if (fs::is_directory(kUncut / f)) files.addSearchPath((kUncut / f).string());
    for (const auto& f : folders) files.addSearchPath(f);
    // A texture already loaded from the other set could otherwise be reused under the same name,
    // and a set would be compared with itself.
    eng::TextureCache::shared().removeAll();
    // A probe for the switch: loaded through the new paths, this picture must be trimmed exactly
    // when the cut set is in use.
    eng::Texture* ruler = eng::TextureCache::shared().addImage("ruler0.png");
    ASSERT_NE(ruler, nullptr);
    ASSERT_EQ(ruler->isTrimmed(), !uncut) << "the pictures come from the wrong set";
}

// The function runs twice, once for each set, so it has to build its scene afresh and must not
// rely on what the shot before left behind.
struct Shot {
    std::string what;
    std::function<void()> show;
};

class TrimmedPictures : public ::testing::TestWithParam<eng::DeviceProfile> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kUncut)) << kUncut << " is built by the assets_uncut target";
        app = std::make_unique<testing_support::HeadlessApp>(GetParam());
        // Relative folders can be joined to kUncut. Joining an absolute one would drop kUncut from
        // the path, and the ordinary folder would pass for the uncut one.
        for (const auto& p : eng::FileUtils::shared().searchPaths())
            if (!fs::path(p).is_absolute()) folders.push_back(p);
    }

    static KelGame* game() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
    }

    // The view number packs room and direction: 23 is room 2, direction 3. The store is emptied
    // first so that no flag of an earlier shot leaks in, and filled before the scene is created,
    // because the game starts from what it finds there.
    void startAt(int view, const std::set<std::string>& flags) {
        eng::Store::shared().clear();
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", view / 10);
        KelD::setIt("LastDirID", view % 10);
        for (const auto& f : flags) KelD::setIt(f, 1);
        eng::Director::shared().replaceScene(KelGame::createScene());
        app->frames(2);
    }

    eng::PixelFrame draw(const Shot& s) {
        s.show();
        // The frame lets a replaced scene take over before the render whose pixels are read back.
        app->frames(1);
        eng::Application::shared().renderFrame();
        return eng::Renderer::shared().readPixels();
    }

    // Every shot with the cut pictures, then with the uncut ones, pixel by pixel. A batch at
    // a time: a frame at 1500 x 2668 is 16 MB, and there are hundreds of pictures.
    void expectSame(const std::vector<Shot>& shots) {
        constexpr size_t kBatch = 40;
        for (size_t first = 0; first < shots.size(); first += kBatch) {
            const size_t end = std::min(shots.size(), first + kBatch);
            // Only the cut frames of a batch are held, up to 40 x 16 MB = 640 MB at the largest
            // size; each uncut frame is compared at once and dropped. A larger batch costs memory,
            // a smaller one more switches of the set.
            std::vector<eng::PixelFrame> cut;
            useUncutPictures(folders, false);
            for (size_t i = first; i < end; ++i) cut.push_back(draw(shots[i]));
            useUncutPictures(folders, true);
            for (size_t i = first; i < end; ++i) {
                const Difference d = compare(cut[i - first], draw(shots[i]));
                EXPECT_EQ(d.pixels, 0) << shots[i].what << ": " << d.far << " pixels over " << kFar
                                       << " levels apart, up to " << d.levels;
                // Must come before worst.pixels is raised, or the comparison would never be true.
                // The three maxima are taken separately, so levels and far may stem from another
                // shot than the one named.
                if (d.pixels > worst.pixels) worstShot = shots[i].what;
                worst.pixels = std::max(worst.pixels, d.pixels);
                worst.levels = std::max(worst.levels, d.levels);
                worst.far = std::max(worst.far, d.far);
            }
        }
    }

    void TearDown() override {
        std::printf("largest difference in a frame: %d pixels (%s), %d of them over %d levels; %d levels\n",
                    worst.pixels, worstShot.c_str(), worst.far, kFar, worst.levels);
    }

    std::unique_ptr<testing_support::HeadlessApp> app;
    std::vector<std::string> folders;
    // Starts at 0 rather than the default -1, so a run without differences reports 0 pixels.
    Difference worst{0, 0};
    std::string worstShot;
};

TEST_P(TrimmedPictures, EveryViewLooksAsWithTheUncutPictures) {
    std::vector<Shot> shots;
    for (const auto& v : catalogue::mainViews()) {
        std::set<std::string> keys;
        collectKeys(v.elements, keys);
        // The lambdas run later, in expectSame, so they capture copies; a reference to a local of
        // this loop such as keys would dangle by then.
        shots.push_back({"view " + std::to_string(v.number), [this, v] { startAt(v.number, {}); }});
        shots.push_back({"view " + std::to_string(v.number) + " with its flags",
                         [this, v, keys] { startAt(v.number, keys); }});
    }
    for (const auto* table : catalogue::roomTables())
        for (const auto& e : *table) {
            if (e.isAction || e.names.empty()) continue;
            const std::string name = e.names.front();
            shots.push_back({"close-up " + name, [this, name] {
                                 // Close-ups open by name whatever the room, so one start view
                                 // serves them all, and the emptied store keeps them independent
                                 // of each other.
                                 startAt(0, {});
                                 game()->makeDetailView(name);
                                 app->seconds(1.0);  // fades and bands settle
                             }});
        }
    // With a nearly empty catalogue the comparison would pass without having drawn much.
    ASSERT_GT(shots.size(), 20u);
    expectSame(shots);
}

TEST_P(TrimmedPictures, EachCutPictureLaidOverAViewLooksTheSame) {
    std::vector<Shot> shots;
    for (const auto& entry : fs::recursive_directory_iterator(kUncut)) {
        if (entry.path().extension() != ".png") continue;
        // The uncut tree mirrors the resources, so the path below its root also leads to the cut
        // picture. Loading that one here only proves that it exists and can be read.
        const std::string cutPath = (fs::path(KALOA_RESOURCES_DIR) / fs::relative(entry.path(), kUncut)).string();
        Surface probe(eng::loadUncutPicture(cutPath));
        ASSERT_TRUE(probe) << cutPath;
        const std::string name = entry.path().filename().string();
        shots.push_back({name, [name] {
                             eng::Scene* scene = eng::Scene::create();
                             auto* back = eng::Sprite::create("00.jpg");
                             back->setPosition(375, 667);
                             scene->addChild(back);
                             // Off-centre, so the cut edges fall where the scaler rounds.
                             auto* pic = eng::Sprite::create(name);
                             pic->setPosition(371, 661);
                             scene->addChild(pic);
                             eng::Director::shared().replaceScene(scene);
                         }});
    }
    ASSERT_GT(shots.size(), 100u);
    expectSame(shots);
}

// 1.439 pixels a design unit at 1080x1920: cut edges fall between output pixels there.
INSTANTIATE_TEST_SUITE_P(Frames, TrimmedPictures,
                         ::testing::Values(eng::DeviceProfile{static_cast<int>(eng::Platform::Android), 750, 1334},
                                           eng::DeviceProfile{static_cast<int>(eng::Platform::Android), 1500, 2668},
                                           eng::DeviceProfile{static_cast<int>(eng::Platform::Android), 1080, 1920}),
                         [](const auto& i) {
                             // Test names take letters and digits, hence an x between the two
                             // sizes, as in 1080x1920.
                             return std::to_string(i.param.frameWidth) + "x" + std::to_string(i.param.frameHeight);
                         });

// A small picture of random pixels, cut as the asset pipeline cuts it, drawn in every way a
// scaled draw can differ: size, colour, opacity, blending, the screen's edges, offscreen
// inside a clipping node. Its transparent pixels carry colour, as pixels whose colour was
// bled outwards do; the cut ones are gone, and must not be missed.
struct Picture {
    Surface uncut, cut;
    eng::PictureTrim trim;
};

Picture randomPicture() {
    constexpr int kW = 64, kH = 48;
    Picture p;
    p.uncut.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const SDL_Rect visible{18, 12, 26, 25};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const SDL_Point at{x, y};
            const uint32_t v = random();
            uint8_t alpha = 0;
            // Every fifth diagonal is opaque; elsewhere the top byte of v is the alpha, with its
            // lowest bit set so that it is never 0. A top byte of 0x40 gives 65. The rectangle
            // therefore has no transparent pixel.
            if (SDL_PointInRect(&at, &visible)) alpha = (x + y) % 5 == 0 ? 255 : static_cast<uint8_t>((v >> 24) | 1);
            static_cast<uint32_t*>(p.uncut->pixels)[y * (p.uncut->pitch / 4) + x] =
                SDL_MapRGBA(p.uncut->format, v & 255, (v >> 8) & 255, (v >> 16) & 255, alpha);
        }
    // Keeps a rim of one transparent pixel, so that a scaler mixing neighbours finds the same
    // transparency at the edge as in the uncut picture. The rectangle 18, 12, 26 x 25 becomes 17,
    // 11, 28 x 27.
    const SDL_Rect kept{visible.x - 1, visible.y - 1, visible.w + 2, visible.h + 2};
    p.trim = {kW, kH, {kept.x, kept.y, kept.w, kept.h}};
    p.cut.reset(SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32, SDL_PIXELFORMAT_RGBA32));
    // Copies all four channels unchanged. A surface with alpha blends by default, which would lose
    // the colour under transparent pixels.
    SDL_SetSurfaceBlendMode(p.uncut.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(p.uncut.get(), &kept, p.cut.get(), nullptr);
    return p;
}

struct DrawCase {
    const char* what;
    eng::Vec2 position;
    float scale;
    eng::Color3B color;
    uint8_t opacity;
    eng::BlendMode blend;
    bool clipped;  // inside a clipping node
};

TEST(TrimmedDraws, LookAsTheUncutPictureDrawnTheSameWay) {
    testing_support::HeadlessApp app;  // 1080x1920
    const Picture picture = randomPicture();
    const eng::Color3B white{255, 255, 255}, tint{200, 120, 60};
    // The margin case is worked out: 64 pixels at scale 5 are 320 units, centred at -95 they span
    // -255 to 65. The visible part ends at pixel 44, which is -255 + 220 = -35, and the kept rim
    // at -30, so only pixels missing from the cut picture reach the screen.
    const DrawCase cases[] = {
        {"enlarged", {301.3f, 503.7f}, 3.7f, white, 255, eng::BlendMode::Alpha, false},
        {"one design unit a unit", {40.f, 40.f}, 1.f, white, 255, eng::BlendMode::Alpha, false},
        {"shrunk", {200.f, 200.f}, 0.31f, white, 255, eng::BlendMode::Alpha, false},
        {"tinted and translucent", {375.f, 667.f}, 2.2f, tint, 140, eng::BlendMode::Alpha, false},
        {"added", {375.f, 667.f}, 2.2f, tint, 200, eng::BlendMode::Additive, false},
        {"past the left edge", {-30.f, 600.f}, 5.f, white, 255, eng::BlendMode::Alpha, false},
        {"past the top edge", {500.f, 1334.f + 20.f}, 5.f, white, 255, eng::BlendMode::Alpha, false},
        {"only its transparent margin on the screen", {-95.f, 600.f}, 5.f, white, 255, eng::BlendMode::Alpha, false},
        {"in a clipping node", {375.f, 667.f}, 3.1f, tint, 180, eng::BlendMode::Alpha, true},
    };
    for (const DrawCase& c : cases) {
        eng::PixelFrame frames[2];
        // Index 0 is the uncut picture and 1 the cut one; everything else about the two scenes is
        // the same.
        for (int cut = 0; cut < 2; ++cut) {
            eng::Texture* texture = cut ? eng::textureFromSurface(picture.cut.get(), picture.trim)
                                        : eng::textureFromSurface(picture.uncut.get());
            ASSERT_TRUE(texture);
            ASSERT_EQ(texture->isTrimmed(), cut == 1);
            eng::Scene* scene = eng::Scene::create();
            auto* back = eng::Sprite::create("00.jpg");
            back->setPosition(375, 667);
            scene->addChild(back);
            auto* sprite = eng::Sprite::createWithTexture(texture);
            sprite->setScale(c.scale);
            sprite->setColor(c.color);
            sprite->setOpacity(c.opacity);
            sprite->setBlendMode(c.blend);
            if (c.clipped) {
                auto* stencil = eng::LayerColor::create({255, 255, 255, 255}, 150, 90);
                auto* clip = eng::ClippingNode::create(stencil);
                // The node moves back by what the sprite moves forward inside it, so the sprite
                // still lands on c.position. At scale 3.1 it measures about 198 x 149 units, more
                // than the 150 x 90 stencil, which therefore cuts it.
                clip->setPosition(c.position.x - 60, c.position.y - 40);
                sprite->setPosition(60, 40);
                clip->addChild(sprite);
                scene->addChild(clip);
            } else {
                sprite->setPosition(c.position.x, c.position.y);
                scene->addChild(sprite);
            }
            eng::Director::shared().replaceScene(scene);
            app.frames(1);
            eng::Application::shared().renderFrame();
            frames[cut] = eng::Renderer::shared().readPixels();
        }
        const Difference d = compare(frames[0], frames[1]);
        EXPECT_EQ(d.pixels, 0) << c.what << ": up to " << d.levels << " levels apart";
    }
}

}  // namespace
