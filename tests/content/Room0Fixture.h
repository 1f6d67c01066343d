#pragma once
// A game scene on room 0 with helpers to tap spots, puzzle buttons and select items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetAudit.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "services/KelD.h"
#include "services/KelData.h"
#include "support/Harness.h"

class Room0 : public ::testing::Test {
public:
    testing_support::HeadlessApp app;

    KelGame* start(int dir, const std::vector<std::string>& flags = {}) {
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", 0);
        KelD::setIt("LastDirID", dir);
        for (const auto& f : flags) KelD::setIt(f, 1);
        eng::Director::shared().replaceScene(KelGame::createScene());
        app.frames(1);
        return game();
    }

    static KelGame* game() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
    }

    // The open close-up's picture file ("" when none).
    static std::string shownPicture() {
        eng::Node* pic = game()->GetNewDetailRoom();
        return pic ? pic->getName() : "";
    }

    static eng::Node* onDetail(const std::string& child) {
        eng::Node* pic = game()->GetNewDetailRoom();
        return pic ? pic->getChildByName(child) : nullptr;
    }

    // A tap on a spot of the open close-up, as the finger would land.
    static bool tapSpot(const std::string& name) {
        eng::Node* spot = onDetail(name);
        if (!spot) return false;
        game()->touchEventDetail(spot, eng::ui::TouchEventType::BEGAN);
        return true;
    }

    // A press of a puzzle button, then time for its flash to end.
    bool press(int tag, double wait = 0.15) {
        eng::Node* pic = game()->GetNewDetailRoom();
        eng::Node* button = pic ? pic->getChildByTag(tag) : nullptr;
        if (!button) return false;
        game()->touchEventPass(button, eng::ui::TouchEventType::BEGAN);
        app.seconds(wait);
        return true;
    }

    static void give(const std::string& picture) { KelData::shared()->addPartsToPartsArray(picture); }

    // The item selected in the bar, as a tap on its slot would leave it.
    static void select(const std::string& picture) {
        const auto parts = KelData::shared()->getPartsArray();
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i] == picture) {
                game()->selectedIndex = static_cast<int>(i);
                KelD::setStr("selectedParts", picture);
                return;
            }
        ADD_FAILURE() << picture << " is not held";
    }

    static std::vector<std::string> held() { return KelData::shared()->getPartsArray(); }
};
