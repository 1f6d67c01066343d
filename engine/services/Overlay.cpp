/*
 * Builds a modal screen out of nodes: a dimming layer the size of the view, a panel, a title and a
 * close button. create() names and builds it, the caller adds its content, and show() hangs it on
 * the running scene. One touch listener on the overlay takes every touch, a second one on the
 * button handles closing, and the back key shares the same closeEnabled_ test. panel_ and close_
 * are plain pointers to children that the node tree holds.
 */
#include "engine/services/Overlay.h"

#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"

namespace eng {

namespace {

constexpr float kMargin = 40.f;
constexpr float kRowHeight = 64.f;

// A flat rectangle of colour inside a node's content size.
class Panel : public Node {
public:
    explicit Panel(Color4B c) : fill_(c) {}
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override {
        Color4B c = fill_;
        c.a = static_cast<uint8_t>(c.a * opacity / 255);
        r.fillQuad(world, contentSize_, c);
    }

private:
    Color4B fill_;
};

}  // namespace

ServiceOverlay* ServiceOverlay::create(const std::string& name, const std::string& title, Size panel) {
    auto* o = makeAuto<ServiceOverlay>();
    // The name has to be set before build(), which derives the close button's name from it.
    o->setName(name);
    o->build(title, panel);
    return o;
}

void ServiceOverlay::build(const std::string& title, Size panelSize) {
    Size vis = Director::shared().getVisibleSize();
    setContentSize(vis);
    auto* panel = makeAuto<Panel>(Color4B{250, 248, 240, 255});
    panel->setContentSize(panelSize);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(vis.width / 2, vis.height / 2);
    panel->setName("panel");
    addChild(panel, 1);
    panel_ = panel;

    // The title wraps short of the close button: in a panel 640 wide it spans 40 to 500, and the
    // button starts at 540.
    auto* t = Label::createWithSystemFont(title, "Arial", 40, Size(panelSize.width - 2 * kMargin - 100, 0),
                                          TextHAlignment::LEFT);
    t->setTextColor({40, 40, 40, 255});
    t->setAnchorPoint({0, 1});
    t->setPosition(kMargin, panelSize.height - kMargin);
    t->setName("title");
    panel->addChild(t, 1);

    auto* closeBtn = makeAuto<Panel>(Color4B{60, 60, 60, 255});
    closeBtn->setContentSize({80, 80});
    closeBtn->setAnchorPoint({1, 1});
    closeBtn->setPosition(panelSize.width - 20, panelSize.height - 20);
    closeBtn->setName(getName() + "Close");
    auto* x = Label::createWithSystemFont("X", "Arial", 44);
    x->setTextColor({255, 255, 255, 255});
    x->setAnchorPoint({0.5f, 0.5f});
    x->setPosition(40, 40);
    closeBtn->addChild(x);
    panel->addChild(closeBtn, 2);
    close_ = closeBtn;

    // Everything under the overlay is out of reach while it is shown.
    auto* block = TouchListener::create();
    block->swallowTouches = true;
    block->onTouchBegan = [](Touch&) { return true; };
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(block, this);

    auto* button = TouchListener::create();
    button->swallowTouches = true;
    button->onTouchBegan = [this](Touch& t) {
        return close_->getWorldBoundingBox().contains(t.location);
    };
    button->onTouchEnded = [this](Touch& t) {
        // closeEnabled_ is tested on release, so a press begun while closing was off still closes
        // if it is on when the finger lifts. Sliding off the button before lifting cancels.
        if (closeEnabled_ && close_->getWorldBoundingBox().contains(t.location)) close();
    };
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(button, close_);
    // The back key closes it as its X does, never what lies beneath.
    TouchDispatcher::shared().addBackKeyHandler(this, [this] {
        if (closeEnabled_) close();
    });
}

bool ServiceOverlay::show() {
    Scene* scene = Director::shared().getRunningScene();
    if (!scene) return false;
    // Removed directly and not through close(), so the replaced overlay's onClose_ does not run.
    if (Node* old = scene->getChildByName(getName())) old->removeFromParent();
    scene->addChild(this, kZOrder);
    return true;
}

void ServiceOverlay::close() {
    // Keeps onClose_ from running twice, for instance when the callback itself calls close().
    if (closing_) return;
    closing_ = true;
    // The parent may hold the last reference; without this one, onClose_ could be read from a
    // destroyed object.
    RefPtr<ServiceOverlay> keep(this);
    removeFromParent();
    if (onClose_) onClose_();
}

Label* ServiceOverlay::addLine(const std::string& left, const std::string& right, int row) {
    const Size ps = panel_->getContentSize();
    // With the height showAll() uses, 200 + 64 per row, the last row lands at the same place: for
    // three rows the panel is 392 high, row 0 sits at 242 and row 2 at 114.
    float y = ps.height - kMargin - 110 - row * kRowHeight;
    auto* l = Label::createWithSystemFont(left, "Arial", 32);
    l->setTextColor({40, 40, 40, 255});
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(kMargin, y);
    panel_->addChild(l, 1);
    auto* r = Label::createWithSystemFont(right, "Arial", 32);
    r->setTextColor({40, 40, 40, 255});
    r->setAnchorPoint({1, 0.5f});
    r->setPosition(ps.width - kMargin, y);
    panel_->addChild(r, 1);
    return r;
}

void ServiceOverlay::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    r.fillQuad(world, contentSize_, Color4B{0, 0, 0, static_cast<uint8_t>(180 * opacity / 255)});
}

}  // namespace eng
