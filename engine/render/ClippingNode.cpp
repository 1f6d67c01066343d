/*
 * Each visit draws the node's subtree into one offscreen texture and the stencil into another,
 * reads both back, blanks the content pixels the mask rejects and copies the rest to the render
 * target in use before. The two targets are as large as the renderer output and are kept between
 * visits. Without a stencil, an SDL renderer or those targets, the subtree is drawn unclipped.
 */
#include "engine/render/ClippingNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/RendererSdl.h"

namespace eng {

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    releaseTargets();
}

ClippingNode* ClippingNode::create() { return makeAuto<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = create();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* s) {
    if (s == stencil_) return;
    stencil_ = s;
}

void ClippingNode::releaseTargets() {
    // Textures die with their renderer; only destroy ours while it is the live one.
    if (owner_ && sdlRenderer(owner_) == sdlRenderer(Renderer::shared())) {
        for (TextureHandle t : {content_, mask_, result_})
            if (t) SDL_DestroyTexture(sdlTexture(t));
    }
    // The handles are dropped even when they were not destroyed, and the zero sizes go with them,
    // so the next clipped visit builds new targets.
    content_ = mask_ = result_ = nullptr;
    owner_ = nullptr;
    w_ = h_ = rw_ = rh_ = 0;
}

void ClippingNode::visit(Renderer& r, const VisitState& parent) {
    if (!visible_) return;
    SDL_Renderer* sdl = sdlRenderer(r);
    if (!stencil_ || !sdl) {
        Node::visit(r, parent);
        return;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    // Output-sized targets let the same pixel coordinates serve offscreen and on screen, so a new
    // renderer or a changed output size means building both again.
    if (sdlRenderer(owner_) != sdl || ow != w_ || oh != h_) {
        releaseTargets();
        owner_ = rendererHandle(sdl);
        w_ = ow;
        h_ = oh;
        content_ = textureHandle(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh));
        mask_ = textureHandle(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh));
    }
    if (!content_ || !mask_) {
        Node::visit(r, parent);
        return;
    }
    VisitState mine;
    mine.transform = parent.transform * nodeToParentTransform();
    uint8_t shown = displayedOpacity(parent.parentOpacity);
    mine.parentOpacity = cascadeOpacity_ ? shown : 255;

    // The part of the screen the result can cover: the stencil's rectangle, or all of it inverted.
    SDL_Rect area{0, 0, ow, oh};
    if (!inverted_) {
        Affine st = mine.transform * stencil_->nodeToParentTransform();
        Size s = stencil_->getContentSize();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // All four corners are transformed because a rotated stencil can have any of them
        // outermost. Rounding goes outward: x from 10.4 to 50.2 becomes 10 to 51, a width of 41.
        for (Vec2 c : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
            Vec2 p = r.designToPixel(st.apply(c));
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(ow, static_cast<int>(std::ceil(x1))), iy1 = std::min(oh, static_cast<int>(std::ceil(y1)));
        area = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    }
    // A stencil wholly off screen ends here: starting at x 900 on an 800 wide output gives width
    // -100. The sizes below are cast to size_t, so a negative one must not get past this point.
    if (area.w <= 0 || area.h <= 0) return;

    std::vector<Uint32> content(static_cast<size_t>(area.w) * area.h), mask(content.size());
    // Inside another clipping node the renderer does not restore its target for us.
    SDL_Texture* outer = SDL_GetRenderTarget(sdl);
    r.pushTarget(content_);
    sortChildren();
    size_t i = 0;
    // Children with negative z go behind the node's own drawing and the others in front, which
    // relies on the sort just done.
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) children_[i]->visit(r, mine);
    draw(r, mine.transform, shown);
    for (; i < children_.size(); ++i) children_[i]->visit(r, mine);
    // Reading takes pixels from the current target, so it has to come before popTarget(). A row is
    // four bytes per pixel with no padding.
    SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_ARGB8888, content.data(), area.w * 4);
    r.popTarget();
    r.pushTarget(mask_);
    // The stencil gets the same state as the children, so its position is relative to this node.
    stencil_->visit(r, mine);
    SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_ARGB8888, mask.data(), area.w * 4);
    r.popTarget();
    if (SDL_GetRenderTarget(sdl) != outer) SDL_SetRenderTarget(sdl, outer);

    // Threshold 1 or more: any drawn stencil pixel counts.
    int cut = threshold_ >= 1.f ? 0 : std::clamp(static_cast<int>(threshold_ * 255.f), 0, 254);
    for (size_t k = 0; k < content.size(); ++k) {
        bool inside = static_cast<int>(mask[k] >> 24) > cut;
        // Normally this clears pixels outside the stencil, and when inverted those inside. Zero is
        // fully transparent, so blending leaves what is behind untouched.
        if (inside == inverted_) content[k] = 0;
    }
    // The result texture matches the area, not the screen, and is replaced only when the area
    // changes size; moving the stencil alone reuses it.
    if (!result_ || rw_ != area.w || rh_ != area.h) {
        if (result_) SDL_DestroyTexture(sdlTexture(result_));
        result_ = textureHandle(
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h));
        rw_ = area.w;
        rh_ = area.h;
        if (result_) SDL_SetTextureBlendMode(sdlTexture(result_), SDL_BLENDMODE_BLEND);
    }
    if (!result_) return;
    SDL_UpdateTexture(sdlTexture(result_), nullptr, content.data(), area.w * 4);
    SDL_RenderCopy(sdl, sdlTexture(result_), nullptr, &area);
}

}  // namespace eng
