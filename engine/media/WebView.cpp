/*
 * Shows a grey-bordered white panel with a message and an address, and hands the address to the
 * platform through the bridge's "openUrl". The two texts are label children that are laid out
 * again whenever the content size is set. The bridge hooks build such a panel on the running
 * scene, size and place it, then load the address, and later remove it by its node name.
 */
#include "engine/media/WebView.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Bridge.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"

namespace eng {

namespace {
constexpr float kPad = 30.f;
constexpr int kHookZOrder = 150000;
}  // namespace

WebView* WebView::create(const std::string& message) {
    auto* w = makeAuto<WebView>();
    w->message_ = message;
    w->text_ = Label::createWithSystemFont(message, "Arial", 34, Size(0, 0), TextHAlignment::CENTER);
    w->text_->setTextColor({50, 50, 50, 255});
    w->text_->setAnchorPoint({0.5f, 0.f});
    w->addChild(w->text_, 1);
    w->address_ = Label::createWithSystemFont("", "Arial", 24, Size(0, 0), TextHAlignment::CENTER);
    w->address_->setTextColor({30, 80, 160, 255});
    w->address_->setAnchorPoint({0.5f, 1.f});
    w->addChild(w->address_, 1);
    w->setContentSize({600, 400});
    return w;
}

void WebView::setMessage(const std::string& message) {
    message_ = message;
    text_->setString(message);
}

void WebView::setContentSize(const Size& s) {
    Node::setContentSize(s);
    // The labels are null until create has made them, so a size set earlier is stored without a
    // layout.
    if (text_) layout();
}

void WebView::layout() {
    // A 600 wide panel gives the labels 540; the floor of 1 keeps a very narrow panel from passing
    // zero or a negative width.
    const float w = std::max(1.f, contentSize_.width - 2 * kPad);
    text_->setDimensions(w, 0);
    address_->setDimensions(w, 0);
    // With the anchors set in create the texts grow away from the middle: in a 400 tall panel the
    // message ends at 210 and the address starts at 190.
    text_->setPosition(contentSize_.width / 2, contentSize_.height / 2 + 10);
    address_->setPosition(contentSize_.width / 2, contentSize_.height / 2 - 10);
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    address_->setString(url);
    // The same call the phone's activity gets; a refused address only leaves the panel.
    Bridge& b = Bridge::shared();
    Bridge::MethodInfo mi;
    if (!b.getStaticMethodInfo(mi, b.activityClass(), "openUrl", "(Ljava/lang/String;)V")) return;
    Bridge::StringRef s = b.newStringUTF(url);
    b.callStaticVoidMethod(mi, {s});
    b.deleteLocalRef(s);
    b.deleteLocalRef(mi.classRef);
}

std::string WebView::displayedText() const { return message_ + "\n" + url_; }

void WebView::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    auto a = [&](int v) { return static_cast<uint8_t>(v * opacity / 255); };
    r.fillQuad(world, contentSize_, Color4B{200, 200, 200, a(255)});
    // Shifting by 3 scaled units and taking 6 off the size leaves a 3 unit border of the grey
    // quad.
    Affine inset = world;
    inset.tx += world.a * 3;
    inset.ty += world.d * 3;
    r.fillQuad(inset, {contentSize_.width - 6, contentSize_.height - 6}, Color4B{255, 255, 255, a(255)});
}

void WebView::installBridgeHooks(const std::string& message) {
    installBridgeHooks([message] { return message; });
}

void WebView::installBridgeHooks(std::function<std::string()> message) {
    Bridge::shared().setWebViewHooks(
        [message](const std::string& url, float height, float top) {
            Scene* scene = Director::shared().getRunningScene();
            if (!scene) return;
            // Removing the earlier panel first keeps repeated calls from stacking panels.
            scene->removeChildByName("webView");
            Size vis = Director::shared().getVisibleSize();
            auto* w = WebView::create(message());
            w->setName("webView");
            w->setAnchorPoint({0, 0});
            w->setContentSize({vis.width, height});
            // With y counted upwards, a 640 tall view, top 40 and height 500 put the lower edge at
            // 100.
            w->setPosition(0, vis.height - top - height);
            scene->addChild(w, kHookZOrder);
            w->loadURL(url);
        },
        [] {
            if (Scene* scene = Director::shared().getRunningScene()) scene->removeChildByName("webView");
        });
}

}  // namespace eng
