/*
 * Passes the class-level store helpers on to the one shared eng::Store, and shows a banner on the
 * running scene when that store reports failing writes. watchStoreWrites sets up the second part:
 * a listener puts the banner up or takes it down, while a timer keeps asking the store to retry.
 * The banner is found again by its node name, so no pointer to it is kept.
 */
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Store.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"

bool KelD::Yes(const std::string& name) { return eng::Store::shared().getInt(name) == 1; }

// Not the opposite of Yes: a stored 2, for example, makes both return false.
bool KelD::No(const std::string& name) { return eng::Store::shared().getInt(name) == 0; }

void KelD::setIt(const std::string& name, int value) { eng::Store::shared().setInt(name, value); }

int KelD::itKey(const std::string& name) { return eng::Store::shared().getInt(name); }

void KelD::setStr(const std::string& name, const std::string& value) { eng::Store::shared().setText(name, value); }

std::string KelD::strKey(const std::string& name) { return eng::Store::shared().getText(name); }

void KelD::deleteValue(const std::string& name) { eng::Store::shared().remove(name); }

bool KelD::transaction(const std::function<void()>& fn) { return eng::Store::shared().transaction(fn); }

namespace {

const char* const kBannerName = "storeWriteBanner";
const char* const kBannerText = "Progress cannot be saved right now. The game keeps trying.";
constexpr int kBannerZ = 200000;  // over every dialog
constexpr float kBannerSeconds = 6.f;
const int kRetryTarget = 0;  // the address names the timer

void showWriteBanner() {
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    // The name lookup keeps repeated failure reports from stacking banners on one scene.
    if (!scene || scene->getChildByName(kBannerName)) return;
    const float height = 90;
    auto* banner = eng::LayerColor::create({120, 0, 0, 210}, winSize.width, height);
    banner->setName(kBannerName);
    banner->setPosition(0, safeFooter + 140);
    eng::Label* text =
        KelD::addLabel(banner, KelD::locTextFrEn(kBannerText), winSize.width / 2, height / 2, winSize.width - 40, 24);
    text->setName("storeWriteBannerText");
    // The banner leaves by itself after 6.5 seconds, which frees its name, so a later failure
    // report can show a new one on the same scene.
    banner->runAction(eng::Sequence::create({eng::DelayTime::create(kBannerSeconds), eng::FadeOut::create(0.5f),
                                             eng::RemoveSelf::create()}));
    scene->addChild(banner, kBannerZ);
}

void hideWriteBanner() {
    if (eng::Scene* scene = eng::Director::shared().getRunningScene()) scene->removeChildByName(kBannerName);
}

}  // namespace

void KelD::watchStoreWrites() {
    eng::Store::shared().setWriteStateListener([](bool failing) {
        if (failing) showWriteBanner();
        else hideWriteBanner();
    });
    auto& scheduler = eng::Director::shared().getScheduler();
    // Dropping the timer with the same name and target first means a second call leaves one retry
    // timer, not two.
    scheduler.unschedule("storeRetry", &kRetryTarget);
    scheduler.schedule([](float) { eng::Store::shared().retryPending(); }, &kRetryTarget, 1.0f,
                       eng::Scheduler::kRepeatForever, 1.0f, false, "storeRetry");
}
