// The factories every screen builds its labels, buttons, frames and backgrounds with.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

const char* const kSystemFont = "arial.ttf";
const eng::Color4B kShadow{0, 0, 0, 255};

eng::Label* systemLabel(const std::string& text, float size) {
    auto* l = eng::Label::createWithSystemFont(text, kSystemFont, size, eng::Size(0, 0), eng::TextHAlignment::CENTER);
    l->enableShadow(kShadow, eng::Size(2, -2), 2);
    return l;
}

eng::Label* ttfLabel(const std::string& text, const char* font, float size, eng::TextHAlignment align,
                     float shadow) {
    auto* l = eng::Label::createWithTTF(text, font, size, eng::Size(0, 0), align);
    l->enableShadow(kShadow, eng::Size(shadow, -shadow), static_cast<int>(shadow));
    return l;
}

eng::Vec2 titlePosition() { return {0.5f * winSize.width, 0.88f * winSize.height - safeHeader}; }

// Frame pictures stretch through their middle only. The corners keep their drawn size:
// a third of the picture, at most 36 pixels, which holds the rounded corners of every
// frame picture and still fits a button only 80 units high.
// The button's insets are one rectangle for all its pictures, so they fit the normal
// picture only; a different pressed picture keeps the engine's default of a third.
eng::ui::Button* frameButton(const std::string& normal, const std::string& pressed, float width, float height) {
    const bool same = normal == pressed;
    auto* b = eng::ui::Button::create(normal, same ? pressed : "");
    b->setScale9Enabled(true);
    if (eng::Texture* t = eng::TextureCache::shared().addImage(normal)) {
        const float c = std::min(36.f, std::floor(std::min(t->width(), t->height()) / 3.f));
        b->setCapInsets(eng::Rect(c, c, t->width() - 2 * c, t->height() - 2 * c));
    }
    if (!same) b->loadTexturePressed(pressed);
    b->setContentSize({width, height});
    return b;
}

}  // namespace

// ---- labels ----

eng::Label* KelD::createLabel(const std::string& text, float size) { return systemLabel(text, size); }

eng::Label* KelD::createLabel(const std::string& text, float x, float y, float size) {
    auto* l = systemLabel(text, size);
    l->setPosition(x, y);
    return l;
}

eng::Label* KelD::addLabel(eng::Node* node, const std::string& text, float x, float y, float size) {
    auto* l = createLabel(text, x, y, size);
    if (node) node->addChild(l);
    return l;
}

eng::Label* KelD::addLabel(eng::Node* node, const std::string& text, float x, float y, float width, float size) {
    auto* l = createLabel(text, x, y, size);
    l->setDimensions(width, 0);
    if (node) node->addChild(l);
    return l;
}

eng::Label* KelD::createTitleLabel(const std::string& englishText, float size) {
    auto* l = systemLabel(locTextFrEn(englishText), size);
    l->setPosition(titlePosition());
    l->setAdditionalKerning(-4);
    return l;
}

eng::Label* KelD::createCursiveLabel(const std::string& text, float size) {
    auto* l = ttfLabel(text, "Arkipelago-MxRJ.otf", size, eng::TextHAlignment::CENTER, 2);
    l->setPosition(titlePosition());
    return l;
}

eng::Label* KelD::createPuzzleNumLabel(const std::string& text, float size, eng::Color3B colour) {
    auto* l = ttfLabel(text, "Moby_Monospace.ttf", size, eng::TextHAlignment::RIGHT, 3);
    l->setAnchorPoint({1.0f, 0.5f});
    // The tightening was made for a face with wide side bearings; ours has narrow ones,
    // so it stops where digits would run into each other.
    l->setAdditionalKerning(std::max(size * -10 / 50, l->tightestKerningKeepingGlyphsApart("0123456789")));
    l->setTextColor({colour.r, colour.g, colour.b, 255});
    return l;
}

eng::Label* KelD::createPuzzleNumLabel2(const std::string& text, float size, eng::Color3B colour) {
    auto* l = ttfLabel(text, "OpenSans-Bold.ttf", size, eng::TextHAlignment::CENTER, 3);
    l->setTextColor({colour.r, colour.g, colour.b, 255});
    return l;
}

float KelD::kerningFor(const std::string& text, float kerning) {
    // UTF-8 lead bytes of U+3000 and up (kana, CJK ideographs, Hangul, full-width forms).
    for (unsigned char c : text)
        if (c >= 0xE3 && c <= 0xEF) return kerning;
    return 0;
}

// ---- buttons ----

eng::Node* KelD::releasedButton(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return nullptr;
    if (type == eng::ui::TouchEventType::BEGAN) PlaySE("fClick_01");
    return type == eng::ui::TouchEventType::ENDED ? node : nullptr;
}

eng::ui::Button* KelD::createBtn(float x, float y, float width, float height, int tag) {
    auto* b = frameButton("_frame5.png", "_frame6.png", width, height);
    b->setPosition(x, y);
    b->setTag(tag);
    return b;
}

eng::ui::Button* KelD::createBtn(const std::string& text, float x, float y, float width, float height, int tag,
                                 float size) {
    auto* b = createBtn(x, y, width, height, tag);
    const eng::Size c = b->getContentSize();
    addLabel(b, text, 0.5f * c.width, 0.5f * c.height, 0.9f * width, size);
    return b;
}

eng::ui::Button* KelD::createBlankBtn(const std::string& text, float x, float y, float width, float height, int tag,
                                      float size) {
    auto* b = frameButton("_flameItemEmpty.png", "_flameItemEmpty.png", width, height);
    b->setPosition(x, y);
    b->setTag(tag);
    b->setCascadeOpacityEnabled(true);
    const eng::Size c = b->getContentSize();
    addLabel(b, text, 0.5f * c.width, 0.5f * c.height, size);
    return b;
}

eng::ui::Button* KelD::createCloseBtn(int tag) {
    auto* b = eng::ui::Button::create("_btnDown.png");
    b->setPosition(0.5f * winSize.width, footerBannerMargin + 50 + safeFooter + 10);
    b->setTag(tag);
    return b;
}

// ---- frames and backgrounds ----

eng::ui::Button* KelD::createFlexSprite(float width, float height) {
    return createFlexSprite(width, height, "_frame6.png");
}

eng::ui::Button* KelD::createFlexSprite(float width, float height, const std::string& picture) {
    auto* b = frameButton(picture, picture, width, height);
    b->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    return b;
}

eng::Sprite* KelD::createTopBack() {
    auto* s = eng::Sprite::create("00.jpg");
    s->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    return s;
}

eng::Sprite* KelD::createCommonBack() {
    char name[64];
    if (EndingFlag != 0) std::snprintf(name, sizeof name, "end%d.jpg", EndingFlag);
    else std::snprintf(name, sizeof name, "%s.jpg", viewNameAtRoomDir().c_str());
    auto* s = eng::Sprite::create(name);
    s->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    // White veil over the scenery, so menus read on any picture.
    const eng::Size c = s->getContentSize();
    auto* veil = eng::LayerColor::create({255, 255, 255, 100}, c.width, c.height);
    veil->setName("veil");
    s->addChild(veil);
    return s;
}

eng::Sprite* KelD::createBonusBack() {
    auto* s = eng::Sprite::create(viewNameAtRoomDirBonus() + ".jpg");
    s->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    return s;
}

std::string KelD::viewNameAtRoomDir() { return viewName(roomID, dirID); }

std::string KelD::viewName(int room, int dir) {
    char name[32];
    if (room * 10 + dir == 13) std::snprintf(name, sizeof name, "%d%d-%d", room, dir, itKey("13doorOpen"));
    else std::snprintf(name, sizeof name, "%d%d", room, dir);
    return name;
}

std::string KelD::viewNameAtRoomDirBonus() {
    char base[32];
    // In the bonus walk the door of view 13 always stands open.
    if (B_roomID * 10 + B_dirID == 13) std::snprintf(base, sizeof base, "%d%d-1", B_roomID, B_dirID);
    else std::snprintf(base, sizeof base, "%d%d", B_roomID, B_dirID);
    if (B_sceneID <= 0) return base;
    char name[48];
    std::snprintf(name, sizeof name, "%d_%s", B_sceneID, base);
    return name;
}
