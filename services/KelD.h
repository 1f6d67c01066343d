#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace eng {
class Button;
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

    static eng::Button* createBtn(float x, float y, float width, float height, int tag);
    static eng::Button* createBtn(const std::string& text, float x, float y, float width, float height, int tag,
                                  float size);
    static eng::Button* createBlankBtn(const std::string& text, float x, float y, float width, float height,
                                       int tag, float size);
    static eng::Button* createCloseBtn(int tag);

    static eng::Button* createFlexSprite(float width, float height);
    static eng::Button* createFlexSprite(float width, float height, const std::string& picture);
    static eng::Sprite* createTopBack();
    static eng::Sprite* createCommonBack();
    static eng::Sprite* createBonusBack();
    static std::string viewNameAtRoomDir();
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

    KelD() = default;

private:
    void showCannotPlay(const std::string& reason, float delay);
    bool decided_ = false;  // one outcome per boot, whatever the reply holds

public:
};
