/*
 * Wraps one layer in a scene and fills it with flat colour strips, a picture if one loads, and two
 * translucent bands. createScene() calls create(), which runs init() once; init() lays everything
 * out from the visible size and also stores that size in winSize, which this class does not
 * declare.
 */
#include "app/StartScreen.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "services/Globals.h"

eng::Scene* StartScreen::createScene() {
    auto* scene = eng::Scene::create();
    scene->addChild(StartScreen::create());
    return scene;
}

StartScreen* StartScreen::create() {
    auto* l = eng::makeAuto<StartScreen>();
    l->init();
    return l;
}

bool StartScreen::init() {
    eng::Size vs = eng::Director::shared().getVisibleSize();
    winSize = vs;
    // Sky and sand, so the screen reads as the beach even without pictures.
    auto* sky = eng::LayerColor::create({120, 200, 235, 255}, vs.width, vs.height);
    addChild(sky, 0);
    // At a visible height of 1000 the sand covers 0 to 350 and the sea 350 to 470.
    auto* sand = eng::LayerColor::create({238, 214, 160, 255}, vs.width, vs.height * 0.35f);
    addChild(sand, 1);
    auto* sea = eng::LayerColor::create({40, 170, 190, 255}, vs.width, vs.height * 0.12f);
    sea->setPosition(0, vs.height * 0.35f);
    addChild(sea, 1);

    auto* picture = eng::Sprite::create("00.jpg");
    if (picture->getTexture()) {
        picture->setAnchorPoint({0, 0.5f});
        picture->setPosition(0, vs.height / 2);
        addChild(picture, 2);
    }
    // Header and footer bands where the buttons of every screen go.
    auto* header = eng::LayerColor::create({255, 255, 255, 90}, vs.width, 100);
    header->setName("header");
    // Positions count from the lower edge, so the band's own height of 100 is subtracted too.
    header->setPosition(0, vs.height - safeHeader - headerBannerMargin - 100);
    addChild(header, 3);
    auto* footer = eng::LayerColor::create({255, 255, 255, 90}, vs.width, 100);
    footer->setName("footer");
    footer->setPosition(0, safeFooter + footerBannerMargin);
    addChild(footer, 3);
    return true;
}
