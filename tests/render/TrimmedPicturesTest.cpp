// Pictures cut to their visible pixels look like the uncut ones (exactly, where the scale
// allows): every main view (with and without the flags its parts depend on), every
// close-up, and each cut picture laid over a view, drawn once from Resources and once
// from the uncut set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "escape/Catalogue.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "engine/render/PictureFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "escape/KelGame.h"
#include "services/KelD.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

const fs::path kUncut = fs::path(KALOA_RESOURCES_DIR).concat("-uncut");

// How two frames of the same size differ: pixels, and the largest difference of a channel.
struct Difference {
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
        for (int shift = 0; shift < 32; shift += 8)
            levels = std::max(levels, std::abs(static_cast<int>((a.pixels[i] >> shift) & 255) -
                                               static_cast<int>((b.pixels[i] >> shift) & 255)));
        d.levels = std::max(d.levels, levels);
        d.far += levels > kFar;
    }
    return d;
}

// A frame size, and how far the cut pictures may draw from the uncut ones there.
struct TrimCase {
    eng::DeviceProfile device;
    int maxPixels;  // differing pixels in one frame
    int maxFar;     // of them, more than kFar levels apart
    int maxLevels;  // the largest difference of a channel
};

void collectKeys(const std::vector<catalogue::Element>& elements, std::set<std::string>& keys) {
    for (const auto& e : elements) {
        for (const auto& t : e.tests) keys.insert(t.keys.begin(), t.keys.end());
        collectKeys(e.branches, keys);
    }
}

// The search folders, with the uncut set's folders in front of them or not.
void useUncutPictures(const std::vector<std::string>& folders, bool uncut) {
    auto& files = eng::FileUtils::shared();
    files.clearSearchPaths();
    if (uncut)
        for (const auto& f : folders)
            if (fs::is_directory(kUncut / f)) files.addSearchPath((kUncut / f).string());
    for (const auto& f : folders) files.addSearchPath(f);
    eng::TextureCache::shared().removeAll();
    eng::Texture* ruler = eng::TextureCache::shared().addImage("ruler0.png");
    ASSERT_NE(ruler, nullptr);
    ASSERT_EQ(ruler->isTrimmed(), !uncut) << "the pictures come from the wrong set";
}

struct Shot {
    std::string what;
    std::function<void()> show;
};

class TrimmedPictures : public ::testing::TestWithParam<TrimCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kUncut)) << kUncut << " is built by the assets_uncut target";
        app = std::make_unique<testing_support::HeadlessApp>(GetParam().device);
        for (const auto& p : eng::FileUtils::shared().searchPaths())
            if (!fs::path(p).is_absolute()) folders.push_back(p);
    }

    static KelGame* game() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
    }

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
            std::vector<eng::PixelFrame> cut;
            useUncutPictures(folders, false);
            for (size_t i = first; i < end; ++i) cut.push_back(draw(shots[i]));
            useUncutPictures(folders, true);
            for (size_t i = first; i < end; ++i) {
                const Difference d = compare(cut[i - first], draw(shots[i]));
                EXPECT_GE(d.pixels, 0) << shots[i].what;
                EXPECT_LE(d.pixels, GetParam().maxPixels) << shots[i].what;
                EXPECT_LE(d.far, GetParam().maxFar) << shots[i].what;
                EXPECT_LE(d.levels, GetParam().maxLevels) << shots[i].what;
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
    Difference worst{0, 0};
    std::string worstShot;
};

TEST_P(TrimmedPictures, EveryViewLooksAsWithTheUncutPictures) {
    std::vector<Shot> shots;
    for (const auto& v : catalogue::mainViews()) {
        std::set<std::string> keys;
        collectKeys(v.elements, keys);
        shots.push_back({"view " + std::to_string(v.number), [this, v] { startAt(v.number, {}); }});
        shots.push_back({"view " + std::to_string(v.number) + " with its flags",
                         [this, v, keys] { startAt(v.number, keys); }});
    }
    for (const auto* table : catalogue::roomTables())
        for (const auto& e : *table) {
            if (e.isAction || e.names.empty()) continue;
            const std::string name = e.names.front();
            shots.push_back({"close-up " + name, [this, name] {
                                 startAt(0, {});
                                 game()->makeDetailView(name);
                                 app->seconds(1.0);  // fades and bands settle
                             }});
        }
    ASSERT_GT(shots.size(), 20u);
    expectSame(shots);
}

TEST_P(TrimmedPictures, EachCutPictureLaidOverAViewLooksTheSame) {
    std::vector<Shot> shots;
    for (const auto& entry : fs::recursive_directory_iterator(kUncut)) {
        if (entry.path().extension() != ".png") continue;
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

// At 1x and 2x every cut edge lands on a whole output pixel: identical. At 1080x1920
// (1.439 pixels a design unit) SDL's scaler starts its sampling anew at each rectangle's
// edge, with no fractional source offset to line it up, so a cut picture lands up to about
// half a source pixel from where the uncut one does: inside its visible pixels, a channel
// differs by up to half an edge's contrast. The bound allows that much (145 levels and
// 0.5 % of a frame far apart, at the sharpest edges, the how-to pictures) and not a whole
// output pixel off (over 160 levels at hundreds of edges, far pixels up to 1.2 %).
INSTANTIATE_TEST_SUITE_P(Frames, TrimmedPictures,
                         ::testing::Values(TrimCase{{static_cast<int>(eng::Platform::Android), 750, 1334}, 0, 0, 0},
                                           TrimCase{{static_cast<int>(eng::Platform::Android), 1500, 2668}, 0, 0, 0},
                                           TrimCase{{static_cast<int>(eng::Platform::Android), 1080, 1920},
                                                    1080 * 1920, 1080 * 1920 / 100, 160}),
                         [](const auto& i) {
                             return std::to_string(i.param.device.frameWidth) + "x" +
                                    std::to_string(i.param.device.frameHeight);
                         });

}  // namespace
