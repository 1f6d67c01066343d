/*
 * Fills the visible area with one colour and centres a word naming the requested kind, which
 * createScene and create hand on to init.
 */
#include "screens/GameStandIn.h"

#include "engine/core/Director.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"

eng::Scene* GameStandIn::createScene(Kind kind) { return eng::createSceneWith<GameStandIn>(kind); }

GameStandIn* GameStandIn::create(Kind kind) { return eng::createInitialized<GameStandIn>(kind); }

bool GameStandIn::init(Kind kind) {
    kind_ = kind;
    const eng::Size s = eng::Director::shared().getVisibleSize();
    setContentSize(s);
    color_ = {20, 60, 80};
    opacity_ = 255;
    // The kind is told apart only by this text and by kind(); colour and layout are the same for
    // both.
    const std::string text = kind == Kind::Game ? "KelGame" : "KelBonus";
    auto* label = KelD::createLabel(text, 0.5f * s.width, 0.5f * s.height, 50);
    label->setName("standIn");
    addChild(label, 1);
    return true;
}
