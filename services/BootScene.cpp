// The boot layer: shared settings, the loading caption and the version check.

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"
#include "services/VersionCheck.h"

namespace {

KelD* gBootLayer = nullptr;

constexpr int kZBack = 2000;
constexpr int kZCaption = 2001;
constexpr int kZDialog = 2004;

// Every web address the game opens or fetches, with the local kaloa-server as default.
struct WebDefault {
    const char* key;
    const char* fallback;
};
const WebDefault kWebDefaults[] = {
    {"version_url", "http://127.0.0.1:8417/app/kaloa/xmldata.xml"},
    {"movie_server", "http://127.0.0.1:8417"},
    {"walkthrough_url", "http://127.0.0.1:8417"},
    {"bug_report_url", "http://127.0.0.1:8417/forms/bug/"},
    {"request_url", "http://127.0.0.1:8417/forms/request/"},
    {"chat_account_url", "http://127.0.0.1:8417/"},
    {"video_url", "http://127.0.0.1:8417/"},
    {"store_android_developer_url", "http://127.0.0.1:8417/"},
    {"store_android_app_url", "http://127.0.0.1:8417/"},
    {"store_ios_developer_url", "http://127.0.0.1:8417/"},
    {"store_ios_app_url", "http://127.0.0.1:8417/"},
};

}  // namespace

std::string KelD::webUrl(const std::string& key) {
    for (const auto& d : kWebDefaults)
        if (key == d.key) return eng::Settings::shared().get(key, d.fallback);
    return eng::Settings::shared().get(key, "");
}

std::string KelD::formUrl(const std::string& key) {
    std::string url = webUrl(key);
    if (url.empty()) return url;
    // Version and language codes are plain [0-9A-Za-z._] text: nothing to escape.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "version=" + eng::Application::shared().getVersion() + "&lang=" + currentLanguage();
    return url;
}

std::string KelD::versionUrl() { return webUrl("version_url"); }

eng::Scene* KelD::createScene() { return eng::createSceneWith<KelD>(); }

KelD* KelD::create() { return eng::createInitialized<KelD>(); }

KelD* KelD::sh() { return gBootLayer; }

bool KelD::init() {
    // Opaque black under the background picture.
    eng::Size visible = eng::Director::shared().getVisibleSize();
    setContentSize(visible);
    color_ = {0, 0, 0};
    opacity_ = 255;
    gBootLayer = this;
    winSize = visible;

    // Nothing left over from before, volume defaults until the player moves a slider.
    initSoundSettings();
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.1), eng::CallFunc::create([] { PlayBGM("KaloaBeach01_1m", 1.0f); })}));

    FromKelDFlag = 1;

    const int platform = eng::Application::shared().getTargetPlatform();
    if (platform == static_cast<int>(eng::Platform::IPhone) || platform == static_cast<int>(eng::Platform::IPad)) {
        DeveloperUrl = webUrl("store_ios_developer_url");
        ThisAppUrl = webUrl("store_ios_app_url");
    } else if (platform == static_cast<int>(eng::Platform::Android)) {
        DeveloperUrl = webUrl("store_android_developer_url");
        ThisAppUrl = webUrl("store_android_app_url");
    } else {
        DeveloperUrl.clear();
        ThisAppUrl.clear();
    }

    chooseLanguageFromDevice();
    // The title refreshes the content databases, but the cannot-play dialog comes before
    // any title: on a first start it would find no texts and show the Japanese ones.
    KelSQLite::sqliteCreateDataBase("localize");

    addChild(createTopBack(), kZBack);
    auto* caption = createLabel("Loading data ...", 0.5f * winSize.width, 0.2f * winSize.height, 50);
    caption->setName("bootCaption");
    addChild(caption, kZCaption);

    getXmlValue(versionUrl());
    return true;
}

void KelD::getXmlValue(const std::string& url) {
    eng::HttpRequest req;
    req.url = url;
    // The layer is held until its reply is handled, so a reply after the scene is gone
    // finds a live object and does nothing.
    eng::RefPtr<KelD> self(this);
    eng::HttpClient* client = &eng::HttpClient::shared();
    client->get(std::move(req), [self, client](const eng::HttpResponse& r) { self->callback2(client, r); });
}

void KelD::callback2(eng::HttpClient*, const eng::HttpResponse& response) {
    if (!isRunning() || decided_) return;
    if (!response.ok()) {
        showCannotPlay("NoInternet", 2.0f);
        return;
    }
    std::vector<std::string> versions = versionsInDocument(response.body);
    // A reply that is not the version document is no better than no reply: without
    // this the loading caption would stay for ever.
    if (versions.empty()) {
        showCannotPlay("NoInternet", 2.0f);
        return;
    }
    for (const std::string& v : versions) CheckVersion(v);
}

void KelD::CheckVersion(const std::string& text) {
    // Several top-level elements may each carry a version; the first decides.
    if (decided_) return;
    if (compareVersions(eng::Application::shared().getVersion(), text) == VersionVerdict::Outdated) {
        showCannotPlay("OldVersion", 1.5f);
        return;
    }
    decided_ = true;
    runAction(eng::Sequence::create({eng::DelayTime::create(1.5), eng::CallFunc::create([] {
                                         if (eng::Scene* top = ScreenRegistry::create("KelTop"))
                                             eng::Director::shared().replaceScene(top);
                                     })}));
}

void KelD::showCannotPlay(const std::string& reason, float delay) {
    decided_ = true;
    runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::CallFunc::create([this, reason] {
                                         cannotPlayReason = reason;
                                         if (eng::Node* dialog = ScreenRegistry::createOverlay("KelModalCannotPlay"))
                                             addChild(dialog, kZDialog);
                                     })}));
}
