// Frame time (update and render) of a busy scene, headless with software rendering at
// 1080 x 1920: a full-screen JPEG background, 100 moving sprites, 10 labels and one
// particle system. Baseline, in the same run: a loop that draws the same textures at
// the same pixel rectangles with SDL directly and moves the sprites itself. Then the
// game's real views (RealViews.cpp).
//
//   ./bench/bench_frame [frames-per-round] [--views]   (from the build directory;
//                                                        --views: the real views only)
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/EngineSdl.h"
#include "bench/common/Timing.h"
#include "bench/frame/RealViews.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"

namespace {

using bench::Clock;
using bench::msSince;
using bench::Stats;
using bench::summarise;

constexpr float kDesignW = 750, kDesignH = 1334;
constexpr int kSprites = 100, kLabels = 10;
const char* const kSpritePictures[] = {"_btnPlay.png", "_flameItemGet.png", "SliderNode_Normal.png"};

// Sets the design size on both the director and the renderer and adds the picture folders. It
// opens no scene; OurScene::build() does that once the application has started.
class BenchDelegate : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director::shared().setDesignResolution({kDesignW, kDesignH});
        eng::Renderer::shared().setDesignSize({kDesignW, kDesignH});
        for (const char* p : {"room/main", "UI", "res", "fonts"}) eng::FileUtils::shared().addSearchPath(p);
        return true;
    }
};

// Where sprite i is at time t, in design units (both loops use the same path).
eng::Vec2 spriteAt(int i, double t) {
    // The phase spreads the sprites along the path. Centres stay within x 75 to 675 and y 107 to
    // 1227, inside the design area, so no sprite's centre leaves the picture.
    double phase = i * 0.61;
    return {static_cast<float>(375 + 300 * std::sin(t * 0.9 + phase)),
            static_cast<float>(667 + 560 * std::cos(t * 0.7 + phase * 1.3))};
}

// The engine's side of the comparison. build() must run once, after the application has started,
// because frame() indexes kSprites entries of the sprite list. The fire pointer may stay null, and
// its users test for that.
struct OurScene {
    eng::Scene* scene = nullptr;
    std::vector<eng::Sprite*> sprites;
    eng::ParticleSystem* fire = nullptr;
    double t = 0;

    void build() {
        scene = eng::Scene::create();
        auto* back = eng::Sprite::create("00.jpg");
        back->setAnchorPoint({0, 0.5f});
        back->setPosition(0, kDesignH / 2);
        back->setBlendMode(eng::BlendMode::None);  // an opaque JPEG: a copy, not a blend
        scene->addChild(back, 0);
        for (int i = 0; i < kSprites; ++i) {
            auto* s = eng::Sprite::create(kSpritePictures[i % 3]);
            s->setPosition(spriteAt(i, 0));
            s->setScale(0.6f);
            scene->addChild(s, 1);
            sprites.push_back(s);
        }
        for (int i = 0; i < kLabels; ++i) {
            auto* l = eng::Label::createWithSystemFont("Label number " + std::to_string(i) + " on the beach", "Arial", 32);
            // The labels run from y 1250 down to 260 in steps of 110; the baseline repeats these
            // numbers, so a change here belongs there too.
            l->setPosition(375, 1250 - i * 110);
            l->setAnchorPoint({0.5f, 0.5f});
            scene->addChild(l, 2);
        }
        fire = eng::ParticleSystem::create("fireC_big.plist");
        if (fire) {
            fire->setPosition(375, 300);
            scene->addChild(fire, 3);
        }
        eng::Director::shared().runWithScene(scene);
    }

    // Sprites move before the main loop and the drawing, so each frame shows its own positions.
    // The measured time covers moving, updating and rendering, as it covers moving and drawing in
    // the baseline.
    double frame(float dt) {
        auto t0 = Clock::now();
        t += dt;
        for (int i = 0; i < kSprites; ++i) sprites[i]->setPosition(spriteAt(i, t));
        eng::Director::shared().mainLoop(dt);
        eng::Application::shared().renderFrame();
        return msSince(t0);
    }
};

// The same pictures drawn straight onto the SDL renderer.
struct Baseline {
    // The picture and particle textures are borrowed from the engine; only the label textures are
    // created here. Any of them may be null, and frame() then skips what it would have drawn.
    SDL_Renderer* r = nullptr;
    SDL_Texture* back = nullptr;
    SDL_Texture* pics[3] = {};
    SDL_Texture* labels[kLabels] = {};
    SDL_Texture* particle = nullptr;
    int backW = 0, backH = 0, picW[3] = {}, picH[3] = {}, labW[kLabels] = {}, labH[kLabels] = {};
    float scale = 1, offX = 0, offY = 0;
    double t = 0;

    // Goes through the engine's texture cache, so both loops draw from the same textures. On
    // failure the width and height keep their initial 0.
    static SDL_Texture* load(SDL_Renderer* r, const std::string& name, int& w, int& h) {
        eng::Texture* tex = eng::TextureCache::shared().addImage(name);
        if (!tex) return nullptr;
        w = tex->width();
        h = tex->height();
        return bench::sdlTexture(*tex);
    }

    // Needs the started engine, since renderer, scale and viewport are read from it. They are
    // copied once, so the output size must not change between this call and the last frame().
    void build(eng::ParticleSystem* fire) {
        r = bench::sdlRenderer();
        scale = eng::Renderer::shared().scale();
        const auto vp = eng::Renderer::shared().viewport();
        offX = static_cast<float>(vp.x);
        offY = static_cast<float>(vp.y);
        back = load(r, "00.jpg", backW, backH);
        for (int i = 0; i < 3; ++i) pics[i] = load(r, kSpritePictures[i], picW[i], picH[i]);
        if (fire && fire->getTexture()) particle = bench::sdlTexture(*fire->getTexture());
        TTF_Init();
        std::string fontPath = eng::FileUtils::shared().fullPathFor("arial.ttf");
        // Text is rasterised at output size: a scale of 1.44 turns 32 into 46 after truncation.
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), static_cast<int>(32 * scale));
        // Without a font the loop does not run and all labels stay null.
        for (int i = 0; i < kLabels && font; ++i) {
            std::string text = "Label number " + std::to_string(i) + " on the beach";
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            labels[i] = SDL_CreateTextureFromSurface(r, s);
            labW[i] = s->w;
            labH[i] = s->h;
            SDL_FreeSurface(s);
        }
        if (font) TTF_CloseFont(font);
    }

    // Design point (lower-left origin) to output pixels.
    SDL_FRect rect(float cx, float cy, float w, float h) const {
        // Takes a centre and a size and flips the y axis. A box 40 high centred at y 1250 starts
        // 1334 - 1250 - 20 = 64 design units below the top, before scale and offset are applied.
        return {offX + (cx - w / 2) * scale, offY + (kDesignH - cy - h / 2) * scale, w * scale, h * scale};
    }

    // The caller passes the particle count of the engine's system, so both loops draw a like
    // number of particles.
    double frame(float dt, size_t particles) {
        auto t0 = Clock::now();
        t += dt;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (back) {
            // Same placement as the engine's background: left edge at the viewport, centred
            // vertically, copied without blending.
            SDL_FRect d{offX, offY + (kDesignH / 2 - backH / 2.f) * scale, backW * scale, backH * scale};
            SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(r, back, nullptr, &d);
        }
        for (int i = 0; i < kSprites; ++i) {
            int k = i % 3;
            if (!pics[k]) continue;
            eng::Vec2 p = spriteAt(i, t);
            SDL_FRect d = rect(p.x, p.y, picW[k] * 0.6f, picH[k] * 0.6f);
            SDL_SetTextureBlendMode(pics[k], SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(r, pics[k], nullptr, &d);
        }
        for (int i = 0; i < kLabels; ++i) {
            if (!labels[i]) continue;
            // Label sizes are already in output pixels, so they are divided by the scale that
            // rect() multiplies in again: 432 / 1.44 = 300, then back to 432.
            SDL_FRect d = rect(375, 1250 - i * 110.f, labW[i] / scale, labH[i] / scale);
            SDL_RenderCopyF(r, labels[i], nullptr, &d);
        }
        if (particle) {
            SDL_SetTextureBlendMode(particle, SDL_BLENDMODE_ADD);
            for (size_t i = 0; i < particles; ++i) {
                float a = static_cast<float>(i) * 2.399f;
                SDL_FRect d = rect(375 + 30 * std::cos(a), 300 + i % 120, 16, 16);
                SDL_SetTextureColorMod(particle, 255, 160, 60);
                SDL_SetTextureAlphaMod(particle, static_cast<Uint8>(80 + i % 150));
                SDL_RenderCopyF(r, particle, nullptr, &d);
            }
        }
        return msSince(t0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // At least 60 frames a round: "10" becomes 60, and so does text that is not a number, for
    // which atoi gives 0.
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 300;
    // The option is looked for only in second place, after the frame count. It returns before
    // anything is started here, because runRealViews() starts an application of its own.
    if (argc > 2 && std::string(argv[2]) == "--views") return runRealViews(frames);
    // SDL reads the driver names when it initialises, so they must be set before start().
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    BenchDelegate delegate;
    eng::AppOptions opts;
    opts.headless = true;
    opts.device.frameWidth = 1080;
    opts.device.frameHeight = 1920;
    if (!eng::Application::shared().start(&delegate, opts)) {
        std::fprintf(stderr, "bench_frame: cannot start headless\n");
        return 1;
    }
    OurScene ours;
    ours.build();
    const float dt = 1.f / 60;
    // 120 steps of 1/60 s make two seconds of scene time, none of it recorded.
    for (int i = 0; i < 120; ++i) ours.frame(dt);  // particles reach their steady count
    Baseline base;
    base.build(ours.fire);
    // The baseline gets an unrecorded warm-up as well, so first-use costs stay out of its figures.
    for (int i = 0; i < 30; ++i) base.frame(dt, ours.fire ? ours.fire->getParticleCount() : 0);

    // Rounds alternate so both loops see the same machine state.
    std::vector<double> oursMs, baseMs;
    size_t particleSum = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < frames; ++i) {
            oursMs.push_back(ours.frame(dt));
            particleSum += ours.fire ? ours.fire->getParticleCount() : 0;
        }
        // The particle system does not advance during these frames, so the whole baseline round
        // uses the count left by the engine's last frame.
        for (int i = 0; i < frames; ++i) baseMs.push_back(base.frame(dt, ours.fire ? ours.fire->getParticleCount() : 0));
    }
    Stats o = summarise(oursMs), b = summarise(baseMs);
    std::printf("scene: 1080x1920 software, background 00.jpg, %d sprites, %d labels, particles %s (mean %.0f)\n",
                kSprites, kLabels, ours.fire ? "fireC_big.plist" : "none",
                static_cast<double>(particleSum) / oursMs.size());
    std::printf("%-10s %9s %9s %9s %9s\n", "loop", "mean ms", "p50 ms", "p99 ms", "max ms");
    std::printf("%-10s %9.2f %9.2f %9.2f %9.2f\n", "engine", o.mean, o.p50, o.p99, o.max);
    std::printf("%-10s %9.2f %9.2f %9.2f %9.2f\n", "baseline", b.mean, b.p50, b.p99, b.max);
    // Both ratios are engine over baseline: 1.15 means the engine takes 15 % longer.
    std::printf("ratio (mean) %.3f   ratio (p99) %.3f   targets: ratio <= 1.15, p99 < 16.7 ms\n", o.mean / b.mean,
                o.p99 / b.p99);
    // The shared application has to be down before runRealViews() starts it again with the game's
    // own delegate.
    eng::Application::shared().shutdown();
    return runRealViews(frames);
}
