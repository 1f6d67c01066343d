#pragma once
#include "engine/core/Node.h"

namespace eng {

// Root of a screen; fills the visible design area.
class Scene : public Node {
public:
    static Scene* create();
    // The screen's own layer (the first child that is not an overlay), for tests and replays.
    Node* mainLayer() const;

public:
    Scene();
};

// A new scene holding one T made by createInitialized; nullptr when its init() failed,
// so a caller never shows an empty scene.
template <class T, class... Args>
Scene* createSceneWith(Args&&... args) {
    T* layer = createInitialized<T>(std::forward<Args>(args)...);
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// Full-screen container that screens subclass.
class Layer : public Node {
public:
    static Layer* create();

public:
    Layer();
};

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    void setColor(Color3B c) override { color_ = c; }
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    LayerColor() = default;
};

}  // namespace eng
