#pragma once
#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"

namespace eng {

// Shows its children only where the stencil node's pixels are more opaque than the
// alpha threshold (or, inverted, only where they are not). The software renderer has
// no stencil buffer, so the subtree and the stencil are drawn offscreen, read back
// and combined on the CPU over the stencil's screen rectangle.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float t) { threshold_ = t; }
    float getAlphaThreshold() const { return threshold_; }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }

    void visit(Renderer& r, const VisitState& parent) override;

public:
    ClippingNode();

private:
    void releaseTargets();
    RefPtr<Node> stencil_;
    float threshold_ = 1.f;
    bool inverted_ = false;
    TextureHandle content_ = nullptr;
    TextureHandle mask_ = nullptr;
    TextureHandle result_ = nullptr;
    RendererHandle owner_ = nullptr;
    int w_ = 0, h_ = 0, rw_ = 0, rh_ = 0;
};

}  // namespace eng
