/*
 * Builds a scene with one dark, screen-sized layer and a centred label naming the requested
 * screen; createScene makes the layer and must call init on it, since init stores the name that
 * wanted() returns.
 */
#include "escape/ScreenStandIn.h"

#include "engine/core/Director.h"
#include "engine/text/Label.h"
#include "services/KelD.h"

eng::Scene* ScreenStandIn::createScene(const std::string& wanted) {
    auto* scene = eng::Scene::create();
    auto* layer = eng::makeAuto<ScreenStandIn>();
    layer->init(wanted);
    scene->addChild(layer);
    return scene;
}

bool ScreenStandIn::init(const std::string& wanted) {
    wanted_ = wanted;
    const eng::Size s = eng::Director::shared().getVisibleSize();
    setContentSize(s);
    color_ = {10, 30, 40};
    opacity_ = 255;
    auto* label = KelD::createLabel(wanted + ": not built yet", 0.5f * s.width, 0.5f * s.height, 40);
    label->setName("standIn");
    addChild(label, 1);
    return true;
}
