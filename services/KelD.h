#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/platform/Store.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {
class Button;
}
class HttpClient;
class Label;
class Sprite;
struct HttpResponse;
}  // namespace eng

// Shared services of the game: store helpers, UI kit, sounds, boot scene.
// The instance is the boot layer; everything else is class-level.
class KelD : public eng::LayerColor {
public:
    // ---------------------------------------------------------------------
    // Store helpers (services/KelDStore.cpp)
    // A flag's name is its key, verbatim. A missing key reads as 0 and "".
    // Every set is on disk when the call returns.
    // ---------------------------------------------------------------------
    static bool Yes(const std::string& name);          // integer under name == 1
    static bool No(const std::string& name);           // integer under name == 0 (also when missing)
    static void setIt(const std::string& name, int value);
    static int itKey(const std::string& name);
    static void setStr(const std::string& name, const std::string& value);
    static std::string strKey(const std::string& name);
    static void deleteValue(const std::string& name);
    // Every change made inside fn reaches the disk as one commit: a kill keeps all of
    // them or none (an item and its flags). Nested calls join the outer one. True when
    // the commit is on disk.
    static bool transaction(const std::function<void()>& fn);
    // The same for a scope: the commit happens when the outermost Batch ends.
    using Batch = eng::Store::Batch;
    // At launch: waiting writes are retried every second, and while the store cannot
    // write, a banner says so once over the running scene.
    static void watchStoreWrites();

    // ---------------------------------------------------------------------
    // Localisation (services/Localization.cpp)
    // Texts are looked up in the "localize" database by their Japanese or English
    // form and returned in the language under "loc", with every "¥" as a line break.
    // A text with no row (or a NULL or empty column) comes back as given, breaks
    // applied, and is noted in the asset audit as a missing "text".
    // ---------------------------------------------------------------------
    static std::string localizeText(const std::string& japanese);
    static std::string locTextFrEn(const std::string& english);
    // At start: unless "languageSelected" is 1, sets "loc" from the device language.
    static void chooseLanguageFromDevice();
    // Code for a two-letter device language: zh -> zh_cn, fr, it, ru, ko, ja; else en.
    static std::string languageForDevice(const std::string& deviceCode);
    // The closed list of language codes, in the order of the language list.
    static const std::vector<std::string>& languageCodes();
    // The code itself when it is on the list, else "en".
    static std::string validLanguage(const std::string& code);
    // validLanguage of "loc".
    static std::string currentLanguage();
    // Every "¥" (U+00A5) replaced by a newline.
    static std::string yenToBreaks(const std::string& text);

    // ---------------------------------------------------------------------
    // Sound (services/Sound.cpp)
    // Names are base names. Volumes are percents 0-100 in the store ("SeVol",
    // "BgmVol"); the audio manager gets percent / 100.
    // ---------------------------------------------------------------------
    static void PlaySE(const std::string& name);       // once, at "SeVol" read afresh
    static void PlaySELoop(const std::string& name);   // looping until stopped
    // Loops the track, fading in; the track already playing goes on untouched.
    static void PlayBGM(const std::string& name, float fade);
    static void StopAllSE();                           // every sound, music included
    static void setBgmVolume(float percent);           // playing and later tracks; no store write
    static void setSeVolume(float percent);            // later effects; no store write
    // Start-up: stop all audio, write 50 to each volume the player never set, apply both.
    static void initSoundSettings();
    // A slider released: apply the percent, store it and mark it as the player's own.
    static void saveBgmVolume(float percent);
    static void saveSeVolume(float percent);

    // ---------------------------------------------------------------------
    // Further services are declared below.
    // ---------------------------------------------------------------------

    // ---------------------------------------------------------------------
    // UI kit (services/UIKit.cpp)
    // Factories hand back unattached, pool-owned nodes; positions are design units
    // relative to winSize. Every label has a black drop shadow.
    // ---------------------------------------------------------------------
    static eng::Label* createLabel(const std::string& text, float size);
    static eng::Label* createLabel(const std::string& text, float x, float y, float size);
    static eng::Label* addLabel(eng::Node* node, const std::string& text, float x, float y, float size);
    static eng::Label* addLabel(eng::Node* node, const std::string& text, float x, float y, float width,
                                float size);
    static eng::Label* createTitleLabel(const std::string& englishText, float size);
    static eng::Label* createCursiveLabel(const std::string& text, float size);
    static eng::Label* createPuzzleNumLabel(const std::string& text, float size, eng::Color3B colour);
    static eng::Label* createPuzzleNumLabel2(const std::string& text, float size, eng::Color3B colour);
    // Negative letter spacing suits full-width (CJK) text only: 0 for a text without any.
    static float kerningFor(const std::string& text, float kerning);

    static eng::ui::Button* createBtn(float x, float y, float width, float height, int tag);
    static eng::ui::Button* createBtn(const std::string& text, float x, float y, float width, float height, int tag,
                                  float size);
    static eng::ui::Button* createBlankBtn(const std::string& text, float x, float y, float width, float height,
                                       int tag, float size);
    static eng::ui::Button* createCloseBtn(int tag);
    // The buttons of screens other than the game: a click when touched, the act on release.
    // The released button, or nullptr for every other phase.
    static eng::Node* releasedButton(eng::Ref* sender, eng::ui::TouchEventType type);

    static eng::ui::Button* createFlexSprite(float width, float height);
    static eng::ui::Button* createFlexSprite(float width, float height, const std::string& picture);
    static eng::Sprite* createTopBack();
    static eng::Sprite* createCommonBack();
    static eng::Sprite* createBonusBack();
    static std::string viewNameAtRoomDir();
    static std::string viewName(int room, int dir);  // as viewNameAtRoomDir, for any view
    static std::string viewNameAtRoomDirBonus();

    // ---------------------------------------------------------------------
    // Boot scene and version check (services/BootScene.cpp)
    // ---------------------------------------------------------------------
    static eng::Scene* createScene();
    static KelD* create();
    // The boot layer registered by the last init(); may dangle once the title has
    // replaced the boot scene (the factories never use it).
    static KelD* sh();
    bool init();
    void getXmlValue(const std::string& url);
    void callback2(eng::HttpClient* client, const eng::HttpResponse& response);
    void CheckVersion(const std::string& text);
    void onApplicationDidEnterBackground() {}
    void onApplicationWillEnterForeground() {}

    // Web addresses from the settings file, each with its local-server default.
    static std::string versionUrl();
    static std::string webUrl(const std::string& key);
    // A web form's address with the game's version and language filled in as the query,
    // so a report says which game it is about.
    static std::string formUrl(const std::string& key);

    KelD() = default;

private:
    void showCannotPlay(const std::string& reason, float delay);
    bool decided_ = false;  // one outcome per boot, whatever the reply holds

public:
};
