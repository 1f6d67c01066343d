/*
 * Shows one hint, picked by two shared globals: itFlag selects the row of the hint table and
 * itHint the hint within it, so both must be set before this screen is created. Creation puts up
 * the background, the title and the close button at once, and a short timer then reads the row and
 * fills the panel with the picture and the text. A release on the close button leads back to
 * KelHintAnswerList.
 */
#include "screens/KelHint.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"

namespace {

// Runs the query for row itFlag. An absent result turns into an empty string, so callers need only
// test for empty.
std::string hintColumn(const std::string& sql) {
    return KelSQLite::getCharFromInt("hint", sql, itFlag).value_or("");
}

// The picture of a hint is a JPEG unless only a PNG of that name exists.
eng::Sprite* hintPicture(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string jpg = name + ".jpg";
    // For "door", door.jpg is used if it can be found, otherwise door.png is loaded without a
    // check.
    if (!eng::FileUtils::shared().fullPathFor(jpg).empty()) return eng::Sprite::create(jpg);
    return eng::Sprite::create(name + ".png");
}

}  // namespace

eng::Scene* KelHint::createScene() { return eng::createSceneWith<KelHint>(); }

KelHint* KelHint::create() { return eng::createInitialized<KelHint>(); }

// The overlay becomes a child of the picture, so it is scaled and clipped along with it. Its
// position is in the picture's unscaled coordinates: a 600 x 400 picture puts it at (300, 200).
void KelHint::addParts(eng::Node* picture, const std::string& name) {
    if (!picture || name.empty()) return;
    auto* part = eng::Sprite::create(name + ".png");
    const eng::Size c = picture->getContentSize();
    part->setPosition(0.5f * c.width, 0.5f * c.height);
    part->setName("hintOverlay");
    picture->addChild(part);
}

bool KelHint::init() {
    // Looked up by name on each call, because the gate is opened before the button exists; until
    // then the result is null.
    auto closeButton = [this] { return dynamic_cast<eng::ui::Widget*>(getChildByName("hintClose")); };
    gate_.open(
        this,
        [closeButton](eng::Vec2 p) {
            auto* b = closeButton();
            return b && b->isVisibleInTree() && b->getWorldBoundingBox().contains(p);
        },
        [this, closeButton] {
            ModalGate::press(closeButton(), [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        });
    const float w = winSize.width, h = winSize.height;
    addChild(KelD::createCommonBack(), 0);

    char title[128];
    std::snprintf(title, sizeof title, "%s %d", KelD::localizeText("ヒント").c_str(), itHint);
    eng::Label* label = KelD::createLabel(title, 80);
    label->setName("hintTitle");
    label->setPosition(0.5f * w, 0.88f * h - safeHeader);
    label->setAlignment(eng::TextHAlignment::CENTER);
    addChild(label, 2);

    auto* close = KelD::createCloseBtn(kClose);
    close->setName("hintClose");
    close->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(close, 4);

    // buildContent reads itFlag and itHint when the timer fires, while the title above has already
    // used itHint, so neither may change in between.
    scheduleOnce([this](float) { buildContent(); }, 0.1f, "hintContent");
    return true;
}

void KelHint::buildContent() {
    const float w = winSize.width, h = winSize.height;
    auto* panel = eng::Sprite::create("itemlBack.png");
    panel->setName("hintPanel");
    panel->setPosition(0.5f * w, 0.5f * h);
    addChild(panel, 1);
    const eng::Size ps = panel->getContentSize();
    // The width is the divisor of the picture's scale below; without it the panel stays empty.
    if (ps.width <= 0) return;

    // A NULL picture or text column shows what the row has.
    const std::string pictureName = hintColumn(KelSQLite::sqlHintPicture(itHint));
    const std::string text = hintColumn(KelSQLite::sqlHintText(itHint, KelD::currentLanguage()));

    if (eng::Sprite* picture = hintPicture(pictureName)) {
        picture->setName("hintPicture");
        // The scale depends on the panel's width, not the picture's: a 600 wide panel gives 0.5,
        // which shows an 800 wide picture 400 wide.
        picture->setScale(300 / ps.width);
        // An empty overlay name adds nothing, so a hint may have fewer than three.
        for (int k = 1; k <= 3; ++k) addParts(picture, hintColumn(KelSQLite::sqlHintOverlay(itHint, k)));
        auto* clip = eng::ClippingNode::create(eng::Sprite::create("mask.png"));
        clip->setName("hintClip");
        clip->setInverted(false);
        clip->setAlphaThreshold(0.01f);
        clip->addChild(picture);
        clip->setPosition(0.5f * ps.width, 0.6f * ps.height);
        panel->addChild(clip);
    }
    if (!text.empty()) {
        eng::Label* label = KelD::createLabel(KelD::yenToBreaks(text), 0.5f * ps.width, 0.23f * ps.height, 38);
        label->setName("hintText");
        label->setWidth(0.75f * ps.width);
        label->setAdditionalKerning(-1);
        panel->addChild(label);
    }
}

void KelHint::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Runs for every touch phase, before the filter below.
    if (purgeCach) eng::TextureCache::shared().removeUnusedTextures();
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || type != eng::ui::TouchEventType::ENDED) return;
    KelD::PlaySE("fClick_01");
    if (node->getTag() != kClose) return;
    if (eng::Scene* list = ScreenRegistry::create("KelHintAnswerList")) eng::Director::shared().replaceScene(list);
}

void KelHint::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

// Mirrors onEnter: the gate is detached before the base class leaves.
void KelHint::onExit() {
    gate_.detach();
    eng::Layer::onExit();
}
