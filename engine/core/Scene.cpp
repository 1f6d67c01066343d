/*
 * Builds full-screen scene and layer nodes, sized to the Director's visible area at construction,
 * and paints colour layers as one quad.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

Scene::Scene() { setContentSize(Director::shared().getVisibleSize()); }

Scene* Scene::create() { return makeAuto<Scene>(); }

Node* Scene::mainLayer() const {
    // The first Layer among the children wins; with none, the first child of whatever type stands
    // in, and an empty scene gives nullptr.
    for (Node* c : children_)
        if (dynamic_cast<Layer*>(c)) return c;
    return children_.empty() ? nullptr : children_.front();
}

Layer::Layer() { setContentSize(Director::shared().getVisibleSize()); }

Layer* Layer::create() { return makeAuto<Layer>(); }

LayerColor* LayerColor::create(Color4B c) {
    Size s = Director::shared().getVisibleSize();
    return create(c, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B c, float w, float h) {
    auto* l = makeAuto<LayerColor>();
    l->setContentSize({w, h});
    l->color_ = {c.r, c.g, c.b};
    // Alpha becomes node opacity, as color_ holds three channels.
    l->opacity_ = c.a;
    return l;
}

void LayerColor::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    r.fillQuad(world, contentSize_, {color_.r, color_.g, color_.b, opacity});
}

}  // namespace eng
