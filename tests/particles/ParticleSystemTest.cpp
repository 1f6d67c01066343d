/*
 * Runs the particle system in a windowless app, from plist text to drawn pixels. The fixture draws
 * a small red PNG, gzips it into a temporary directory and starts an empty scene. The tests put
 * that image into a plist, by path or as base64 text, load it, let the scene run for a stretch of
 * time, then read particle counts, state and screen pixels. The plist keeps its particles still
 * and white unless gravity is given, so that a pixel shows the texture's own colour at a known
 * place.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"

namespace {

// Binary mode keeps the image bytes unchanged; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for an input
    // shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Without the casts to unsigned char, a byte of 0x80 or more could be sign-extended and
        // overwrite the bits of its neighbours.
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += t[(v >> k) & 63];
    }
    // One or two bytes are left over and the output is padded to four characters: "M" (77) gives
    // indices 19 and 16, so "TQ==", while "Ma" gives "TWE=".
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

class ParticlesTest : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{3, 750, 1334}, false};
    eng::Scene* scene = nullptr;
    std::string dir, png;

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/kaloa-particles-XXXXXX";
        dir = mkdtemp(tmpl);
        png = dir + "/dot.png";
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFF0000u);
        IMG_SavePNG(s, png.c_str());
        SDL_FreeSurface(s);
        // The -k switch keeps dot.png beside dot.png.gz, since the tests read both. A failure here
        // is fatal, so the test body does not run without its files.
        ASSERT_EQ(std::system(("gzip -k -n " + png).c_str()), 0);
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    // textureKeys is pasted in unescaped as whole key and value pairs, so that a test can choose
    // where its texture comes from. Start and finish values are equal, so a particle keeps its
    // size of 40 and its white tint for life.
    static std::string plist(const std::string& textureKeys, float duration, float gravityY = 0) {
        std::ostringstream p;
        p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          << "<key>maxParticles</key><integer>40</integer>"
          << "<key>duration</key><real>" << duration << "</real>"
          << "<key>particleLifespan</key><real>0.25</real><key>particleLifespanVariance</key><real>0.05</real>"
          << "<key>emitterType</key><integer>0</integer><key>angle</key><real>90</real>"
          << "<key>speed</key><real>0</real><key>gravityx</key><real>0</real>"
          << "<key>gravityy</key><real>" << gravityY << "</real>"
          << "<key>startParticleSize</key><real>40</real><key>finishParticleSize</key><real>40</real>"
          << "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
          << "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
          << "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
          << "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
          << "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
          << textureKeys << "</dict></plist>";
        return p.str();
    }
};

TEST_F(ParticlesTest, EmbeddedTextureEmitsAndRemovesItselfAfterItsDuration) {
    std::string keys = "<key>textureFileName</key><string>not-shipped.png</string>"
                       "<key>textureImageData</key><string>" + base64(readAll(png + ".gz")) + "</string>";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // create reads it.
    std::ofstream(dir + "/fire.plist") << plist(keys, 0.5f);
    auto* ps = eng::ParticleSystem::create(dir + "/fire.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->width(), 8);
    EXPECT_EQ(ps->getBlendMode(), eng::BlendMode::Additive);
    // 40 particles over a lifespan of 0.25 s make 160 a second; the lifespan variance does not
    // enter.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40 / 0.25f);
    // The system leaves the scene by itself later on; this reference keeps it alive for the checks
    // after that.
    eng::RefPtr<eng::ParticleSystem> held(ps);
    ps->setPosition(375, 667);
    scene->addChild(ps);
    app.seconds(0.2);
    // At 160 a second about 32 have been emitted after 0.2 s; the lower bound leaves room, the
    // upper one is maxParticles.
    EXPECT_GT(ps->getParticleCount(), 10u);
    EXPECT_LE(ps->getParticleCount(), 40u);
    auto px = app.pixelAt(375, 667);
    EXPECT_EQ(px.r, 255);
    // White particles without a texture would have green at 255, so this shows that the red image
    // was used.
    EXPECT_EQ(px.g, 0);
    app.seconds(0.4);  // past the duration: no new particles, the last ones still alive
    EXPECT_FALSE(ps->isActive());
    // Now 0.95 s in: emission stopped at 0.5 s and the longest lifespan is about 0.3 s.
    app.seconds(0.35);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticlesTest, TextureSourcesAndBadFiles) {
    struct Case { const char* name; std::string keys; bool texture; };
    const Case cases[] = {
        {"by file name", "<key>textureFileName</key><string>" + png + "</string>", true},
        {"zlib-less PNG", "<key>textureImageData</key><string>" + base64(readAll(png)) + "</string>", true},
        {"corrupt data", "<key>textureImageData</key><string>H4sIAAAA!!!</string>", false},
        {"truncated gzip", "<key>textureImageData</key><string>" + base64(readAll(png + ".gz").substr(0, 30)) +
                               "</string>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a texture cached by an earlier case could stand in for one that failed to
        // load.
        eng::TextureCache::shared().removeAll();
        auto* ps = eng::ParticleSystem::createFromData(plist(c.keys, -1), c.name);
        ASSERT_NE(ps, nullptr);
        // A bad texture does not make the load fail: the system is still created, and below it
        // still has to emit.
        EXPECT_EQ(ps->getTexture() != nullptr, c.texture);
        scene->addChild(ps);
        app.seconds(0.1);
        EXPECT_TRUE(ps->isActive()) << "a duration of -1 runs without end";
        EXPECT_GT(ps->getParticleCount(), 0u);
        ps->removeFromParent();
    }
    // Emptied so that the count below covers just the two failed loads, a missing file and a plist
    // whose root is an array.
    eng::AssetAudit::clear();
    EXPECT_EQ(eng::ParticleSystem::create("no-such.plist"), nullptr);
    EXPECT_EQ(eng::ParticleSystem::createFromData("<plist><array/></plist>", "bad.plist"), nullptr);
    EXPECT_EQ(eng::AssetAudit::missing().size(), 2u);
}

TEST_F(ParticlesTest, GravityPullsParticlesAway) {
    auto* ps = eng::ParticleSystem::createFromData(
        plist("<key>textureFileName</key><string>" + png + "</string>", -1, -3000), "falling");
    ASSERT_NE(ps, nullptr);
    ps->setPosition(375, 900);
    scene->addChild(ps);
    app.seconds(0.3);
    // Newborn particles sit on the emitter; older ones have fallen well below it.
    EXPECT_EQ(app.pixelAt(375, 900).r, 255);
    // A particle 40 high covers this point once it has fallen 20 to 60, which at 3000 per second
    // squared is at an age of about 0.12 to 0.2 s.
    EXPECT_EQ(app.pixelAt(375, 900 - 40).r, 255);
    EXPECT_EQ(app.pixelAt(375, 900 + 60).r, 0) << "nothing rises above the emitter";
}

}  // namespace
