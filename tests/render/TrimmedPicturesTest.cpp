// Pictures cut to their visible pixels look exactly like the uncut ones: every main view
// (with and without the flags its parts depend on), every close-up, and each cut
// picture laid over a view, drawn once from Resources and once from the uncut set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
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

// Pixels that differ between two frames of the same size.
int differingPixels(const eng::PixelFrame& a, const eng::PixelFrame& b) {
    if (a.empty() || a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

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

class TrimmedPictures : public ::testing::TestWithParam<eng::DeviceProfile> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kUncut)) << kUncut << " is built by the assets_uncut target";
        app = std::make_unique<testing_support::HeadlessApp>(GetParam());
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
                const eng::PixelFrame uncut = draw(shots[i]);
                EXPECT_EQ(differingPixels(cut[i - first], uncut), 0) << shots[i].what;
            }
        }
    }

    std::unique_ptr<testing_support::HeadlessApp> app;
    std::vector<std::string> folders;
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

// At 1x and 2x every cut edge lands on a whole output pixel. At 1080x1920 (1.44 design
// units a pixel) the software scaler starts its sampling anew for each rectangle, so cut
// edges may differ by a fraction of a pixel there; that case is not claimed identical.
INSTANTIATE_TEST_SUITE_P(Frames, TrimmedPictures,
                         ::testing::Values(eng::DeviceProfile{static_cast<int>(eng::Platform::Android), 750, 1334},
                                           eng::DeviceProfile{static_cast<int>(eng::Platform::Android), 1500, 2668}),
                         [](const auto& i) {
                             return std::to_string(i.param.frameWidth) + "x" + std::to_string(i.param.frameHeight);
                         });

}  // namespace
