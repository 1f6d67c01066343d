// The texture cache: the game's purge keeps what the next view draws and a budget of
// recently used pictures; pictures decoded ahead arrive without a second decode.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"

namespace {

// A 100 x 100 picture (40,000 bytes as a texture) in a folder of its own.
std::string makePicture(const std::string& name) {
    // The lambda runs on the first call only, so all pictures of one test run share a folder,
    // removed when the process exits.
    static std::string dir = [] {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/kaloa-cache-XXXXXX";
        std::string d = mkdtemp(tmpl);
        // Static because the exit handler captures nothing. Built before atexit registers that
        // handler, it is still alive when the handler runs.
        static std::string removal = "rm -rf " + d;
        std::atexit([] { std::system(removal.c_str()); });
        return d;
    }();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699u);
    const std::string path = dir + "/" + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    // Callers get a bare name, which resolves only once the folder is on the search path.
    eng::FileUtils::shared().addSearchPath(dir);
    return name;
}

constexpr size_t kPictureBytes = 100 * 100 * 4;

// The cache is shared across tests. SetUp empties it but sets no budgets, so each test that purges
// sets its own unused budget first.
class TextureCacheTest : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{}, false};
    eng::TextureCache& cache = eng::TextureCache::shared();
    eng::Scene* scene = nullptr;

    void SetUp() override {
        cache.removeAll();
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }

    // Pictures used once and then dropped, oldest first.
    void useAndDrop(std::initializer_list<const char*> names) {
        // Each picture gets a frame on screen before the next is made, so list order is also order
        // of last use.
        for (const char* n : names) {
            auto* s = eng::Sprite::create(makePicture(n));
            scene->addChild(s);
            app.frames(1);
            s->removeFromParent();
        }
        app.frames(1);
    }
};

TEST_F(TextureCacheTest, PurgeKeepsTheNextViewAndTheNewestUnusedWithinBudget) {
    // Room for 80,000 bytes. With old.png back in use, three unused pictures hold 120,000, so one
    // must go.
    cache.setUnusedBudget(2 * kPictureBytes);
    useAndDrop({"old.png", "older-than-b.png", "b.png", "c.png"});
    ASSERT_EQ(cache.count(), 4u);

    // A view asks for the purge, then builds itself from cached pictures in the same step.
    cache.purgeUnused();
    // By last use this is the oldest picture, so only the new sprite's hold on it keeps it through
    // the purge.
    auto* next = eng::Sprite::create("old.png");
    scene->addChild(next);
    EXPECT_EQ(cache.count(), 4u) << "the purge waits for the next frame step";
    const size_t decodes = cache.decodeCount();
    app.frames(1);

    EXPECT_NE(cache.find("old.png"), nullptr) << "the new view draws it";
    EXPECT_NE(cache.find("b.png"), nullptr);
    EXPECT_NE(cache.find("c.png"), nullptr);
    EXPECT_EQ(cache.find("older-than-b.png"), nullptr) << "least recently used goes first";
    EXPECT_EQ(cache.unusedBytes(), 2 * kPictureBytes);
    EXPECT_EQ(cache.decodeCount(), decodes);
}

TEST_F(TextureCacheTest, PicturesDecodedAheadArriveWithinTheUploadBudgetAndSurviveThePurge) {
    // With no room for unused pictures, whatever outlives the purge below was kept for being
    // decoded ahead.
    cache.setUnusedBudget(0);
    cache.setUploadBudget(kPictureBytes);  // one picture a frame
    const std::string a = makePicture("ahead-a.png"), b = makePicture("ahead-b.png");
    const size_t before = cache.decodeCount();
    cache.decodeAhead({a, b, "not-there.png"});
    // Waits up to about a second without running a frame. The target is two, not three, because
    // the missing file adds no decode.
    for (int i = 0; i < 200 && cache.decodeCount() < before + 2; ++i) SDL_Delay(5);  // the worker
    ASSERT_EQ(cache.decodeCount(), before + 2);
    app.frames(1);
    EXPECT_EQ(cache.count(), 1u) << "one upload a frame";
    app.frames(1);
    EXPECT_EQ(cache.count(), 2u);

    cache.purgeUnused();
    app.frames(1);
    EXPECT_EQ(cache.count(), 2u) << "decoded ahead for the views that may come next";
    auto* s = eng::Sprite::create(a);
    EXPECT_TRUE(s->getTexture());
    EXPECT_EQ(cache.decodeCount(), before + 2) << "no second decode";

    // Once the neighbours change, the old ones are ordinary unused pictures.
    cache.decodeAhead({});
    // No sprite uses b and the budget is still zero, so nothing keeps it now.
    cache.purgeUnused();
    app.frames(1);
    EXPECT_EQ(cache.find(b), nullptr);
}

TEST_F(TextureCacheTest, AViewAskingForAPictureStillDecodingAheadWaitsForIt) {
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back(makePicture("wait" + std::to_string(i) + ".png"));
    const size_t before = cache.decodeCount();
    cache.decodeAhead(names);
    // No frame runs between the request and these calls, so a name may be waiting, in progress or
    // finished when it is asked for.
    for (const auto& n : names) ASSERT_NE(cache.addImage(n), nullptr) << n;
    EXPECT_EQ(cache.decodeCount() - before, names.size()) << "each decoded once, on one thread or the other";
    app.frames(2);
    EXPECT_EQ(cache.count(), names.size());
}

TEST_F(TextureCacheTest, PurgesLeaveASpritesTextureToTheSpriteWhichFreesItOnce) {
    auto* sprite = eng::Sprite::create(makePicture("held.png"));
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    app.frames(1);
    eng::Texture* texture = cache.find("held.png");
    ASSERT_NE(texture, nullptr);

    cache.removeUnusedTextures();
    cache.setUnusedBudget(0);
    cache.purgeUnused();
    app.frames(1);
    EXPECT_EQ(cache.find("held.png"), texture) << "a purge dropped a picture on screen";

    // Unlike the purges above, this drops the entry even while a sprite uses the texture.
    cache.removeAll();
    EXPECT_EQ(cache.find("held.png"), nullptr);
    const auto pixel = app.pixelAt(200, 200);
    EXPECT_EQ(pixel.r, 0x33);
    EXPECT_EQ(pixel.b, 0x99) << "the sprite lost its picture with the cache";

    // The raw pointer is still valid here because the sprite holds a reference. Taking one more
    // lets the count be read after the sprite goes.
    eng::RefPtr<eng::Texture> watched = texture;
    EXPECT_EQ(watched->referenceCount(), 2) << "the sprite and this test, nothing else";
    sprite->removeFromParent();
    app.frames(1);
    EXPECT_EQ(watched->referenceCount(), 1);
}

}  // namespace
