/*
 * Builds one layer that exercises the engine. init places the background, lets the five add
 * methods each add their group of nodes, then starts the music and the looping effect and
 * schedules update. From then on update rewrites the status line every frame from the state of the
 * video and the audio manager, while the button and slider listeners act on the audio. loopEffect_
 * ties init, toggleLoop, the loop button and onExit together: it holds the id of the running loop,
 * or a negative number when there is none.
 */
#include "app/Demo.h"

#include <cstdio>

#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

using eng::Label;
using eng::Size;
using eng::Vec2;

namespace {

struct Greeting {
    const char* code;
    const char* text;
};

// One line in each of the game's languages, so every script and the CJK fallback show.
const Greeting kGreetings[] = {
    {"ja", "カロアビーチへようこそ"},
    {"en", "Welcome to Kaloa Beach"},
    {"ko", "칼로아 비치에 오신 것을 환영합니다"},
    {"fr", "Bienvenue à Kaloa Beach"},
    {"it", "Benvenuti a Kaloa Beach"},
    {"zh_cn", "欢迎来到卡洛亚海滩"},
    {"zh_tw", "歡迎來到卡洛亞海灘"},
    {"ru", "Добро пожаловать на пляж Калоа"},
};

// The default anchor puts pos at the middle of the label's left edge, which suits the rows of
// greetings. Captions pass {0.5, 0.5} to be centred on pos instead.
Label* makeLabel(const std::string& text, float size, Vec2 pos, Vec2 anchor = {0, 0.5f}) {
    auto* l = Label::createWithSystemFont(text, "Arial", size);
    l->setAnchorPoint(anchor);
    l->setPosition(pos);
    l->enableShadow({0, 0, 0, 160}, Size(2, -2));
    return l;
}

}  // namespace

eng::Scene* DemoScene::createScene() {
    auto* scene = eng::Scene::create();
    auto* layer = eng::makeAuto<DemoScene>();
    // If init fails, the layer is left out and the caller still gets a scene, only an empty one.
    if (layer->init()) scene->addChild(layer);
    return scene;
}

eng::Scene* createDemoScene() { return DemoScene::createScene(); }

// The z orders stack the screen: picture 0, translucent dark layer 1, labels 10, and the video,
// clipped picture, particles and controls 20. A new node needs an order above 1 to stay clear of
// the dark layer.
bool DemoScene::init() {
    const Size vis = eng::Director::shared().getVisibleSize();
    setContentSize(vis);

    auto* back = eng::Sprite::create("00.jpg");
    // Anchored at the middle of its left edge and not scaled, so the picture stays centred
    // vertically and any extra width runs off to the right.
    back->setAnchorPoint({0, 0.5f});
    back->setPosition(0, vis.height / 2);
    addChild(back, 0);
    addChild(eng::LayerColor::create({0, 0, 0, 70}, vis.width, vis.height), 1);

    addChild(makeLabel("Engine demo", 52, {vis.width / 2, vis.height - 55}, {0.5f, 0.5f}), 10);
    addLanguages();
    addVideo();
    addClippedPicture();
    addParticles();
    addControls();

    status_ = makeLabel("", 24, {vis.width / 2, vis.height - 115}, {0.5f, 0.5f});
    status_->setName(kStatus);
    addChild(status_, 10);

    auto& audio = eng::AudioManager::shared();
    audio.playMusic("KaloaBeach01_1m", 1.0f);
    // The id has to be kept, because toggleLoop and onExit need it to stop this one sound.
    loopEffect_ = audio.playEffect("WaterPool", true);
    // Without this call the engine does not run update, and the status line would stay empty.
    scheduleUpdate();
    return true;
}

void DemoScene::addLanguages() {
    const Size vis = eng::Director::shared().getVisibleSize();
    // The first row sits 170 below the top and each further one 52 lower, so the eighth is at 170
    // + 7 * 52 = 534. Another language would push the rows down towards the video and the clipped
    // picture.
    float y = vis.height - 170;
    for (const auto& g : kGreetings) {
        auto* code = makeLabel(g.code, 22, {30, y});
        code->setTextColor({253, 195, 0, 255});
        addChild(code, 10);
        auto* l = makeLabel(g.text, 30, {120, y});
        // Gives names such as demoText_zh_cn, so that each greeting can be looked up by its
        // language code.
        l->setName(std::string("demoText_") + g.code);
        addChild(l, 10);
        y -= 52;
    }
}

void DemoScene::addVideo() {
    const Size vis = eng::Director::shared().getVisibleSize();
    video_ = eng::VideoPlayer::create();
    video_->setName(kVideo);
    video_->setContentSize({330, 330});
    video_->setPosition(vis.width - 190, vis.height - 730);
    video_->setKeepAspectRatioEnabled(true);
    video_->setUserInputEnabled(false);
    video_->setFileName("KaloaUp06-2.mp4");
    // The loop is made here: Completed counts the round and starts the movie again. The lambda
    // captures this, so it relies on the player, a child of this layer, sending no events once the
    // layer is gone.
    video_->addEventListener([this](eng::VideoPlayer* v, eng::VideoPlayer::EventType e) {
        if (e == eng::VideoPlayer::EventType::Completed) {
            ++videoRounds_;
            v->play();  // round and round
        } else if (e == eng::VideoPlayer::EventType::Error) {
            eng::logWarning("demo: the movie cannot be played\n");
        }
    });
    addChild(video_, 20);
    video_->play();
    addChild(makeLabel("video", 22, {vis.width - 190, vis.height - 915}, {0.5f, 0.5f}), 10);
}

void DemoScene::addClippedPicture() {
    const Size vis = eng::Director::shared().getVisibleSize();
    auto* star = eng::Sprite::create("particle_star.png");
    // Brings the star to a width of 300 whatever its image size: one 64 wide gets the scale 300 /
    // 64 = 4.69. A width of 0 keeps the scale at 1 and avoids a division by zero.
    float s = star->getContentSize().width > 0 ? 300.f / star->getContentSize().width : 1.f;
    star->setScale(s);
    // The star is the stencil and is not added as a child; the picture added to clip is what
    // shows, inside the star's shape.
    auto* clip = eng::ClippingNode::create(star);
    clip->setAlphaThreshold(0.5f);
    clip->setName(kClip);
    clip->setPosition(190, vis.height - 730);
    auto* picture = eng::Sprite::create("00.jpg");
    picture->setScale(0.5f);
    clip->addChild(picture);
    addChild(clip, 20);
    addChild(makeLabel("clipped picture", 22, {190, vis.height - 915}, {0.5f, 0.5f}), 10);
}

void DemoScene::addParticles() {
    const Size vis = eng::Director::shared().getVisibleSize();
    // When create returns null, the particles are skipped and the caption is still added.
    if (auto* fire = eng::ParticleSystem::create("fireC_big.plist")) {
        fire->setName(kParticles);
        fire->setPosition(vis.width - 130, 110);
        addChild(fire, 20);
    }
    addChild(makeLabel("particles", 22, {vis.width - 130, 50}, {0.5f, 0.5f}), 10);
}

void DemoScene::addControls() {
    const Size vis = eng::Director::shared().getVisibleSize();
    const float y = vis.height - 1010;

    auto* once = eng::ui::Button::create("_btnPlay.png");
    once->setName(kEffectButton);
    once->setPosition(110, y);
    once->setPressedActionEnabled(true);
    once->addTouchEventListener([](eng::Ref*, eng::ui::Widget::TouchEventType t) {
        // Reacts to ENDED alone, so that one press plays the sound once and not also when the
        // touch begins or moves.
        if (t == eng::ui::Widget::TouchEventType::ENDED) eng::AudioManager::shared().playEffect("fClick_01");
    });
    addChild(once, 20);

    auto* loop = eng::ui::Button::create("_frame7.png");
    loop->setScale9Enabled(true);
    // Marks the 80 by 80 middle, starting at 40, 40, as the part that stretches. The corners of
    // the frame keep their shape when the button is drawn at 300 by 90.
    loop->setCapInsets(eng::Rect(40, 40, 80, 80));
    loop->setContentSize({300, 90});
    loop->setTitleText("Loop: on");
    loop->setTitleFontName("Arial");
    loop->setTitleFontSize(32);
    loop->setTitleColor({255, 255, 255});
    loop->setName(kLoopButton);
    loop->setPosition(vis.width / 2 + 40, y);
    loop->setPressedActionEnabled(true);
    loop->addTouchEventListener([this, loop](eng::Ref*, eng::ui::Widget::TouchEventType t) {
        if (t != eng::ui::Widget::TouchEventType::ENDED) return;
        toggleLoop();
        // Read after the toggle, so the title follows the id itself: should playEffect give back a
        // negative one, the button says "Loop: off".
        loop->setTitleText(loopEffect_ >= 0 ? "Loop: on" : "Loop: off");
    });
    addChild(loop, 20);

    auto* slider = eng::ui::Slider::create("Slider_Back.png", "SliderNode_Normal.png", "Slider_PressBar.png");
    slider->setName(kSlider);
    slider->setPosition(vis.width / 2 - 90, y - 170);
    // Adding 0.5 rounds to the nearest percent where the cast alone would cut: a volume of 0.996
    // gives 100, not 99.
    slider->setPercent(static_cast<int>(eng::AudioManager::shared().musicVolume() * 100 + 0.5f));
    slider->addEventListener([slider](eng::Ref*, eng::ui::Slider::EventType e) {
        if (e == eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
            eng::AudioManager::shared().setMusicVolume(slider->getPercent() / 100.f);
    });
    addChild(slider, 20);
    addChild(makeLabel("music volume", 22, {vis.width / 2 - 90, y - 120}, {0.5f, 0.5f}), 10);
}

void DemoScene::toggleLoop() {
    auto& audio = eng::AudioManager::shared();
    if (loopEffect_ >= 0) {
        audio.stopEffect(loopEffect_);
        // Marks the id as used up, so the next toggle starts a new loop and onExit does not stop
        // the old one again.
        loopEffect_ = -1;
    } else {
        loopEffect_ = audio.playEffect("WaterPool", true);
    }
}

void DemoScene::update(float) {
    if (!status_ || !video_) return;
    char buf[160];
    // videoRounds_ counts finished rounds, so the first showing appears as round 1. snprintf cuts
    // the text to the buffer, terminator included.
    std::snprintf(buf, sizeof buf, "video %.1f s (round %d)   music %s   volume %d%%", video_->currentTime(),
                  videoRounds_ + 1, eng::AudioManager::shared().isMusicPlaying() ? "on" : "off",
                  static_cast<int>(eng::AudioManager::shared().musicVolume() * 100 + 0.5f));
    status_->setString(buf);
}

// Stops the looping effect, which would otherwise play on after the scene has gone; the music is
// not stopped here. The base class call has to stay, as the engine does its own leaving work
// there.
void DemoScene::onExit() {
    auto& audio = eng::AudioManager::shared();
    if (loopEffect_ >= 0) audio.stopEffect(loopEffect_);
    loopEffect_ = -1;
    eng::Layer::onExit();
}
