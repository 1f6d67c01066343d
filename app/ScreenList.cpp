// The one place that knows every screen: app/ sits above all game folders.
// One line a screen; screens open each other only through ScreenRegistry.
#include "app/ScreenList.h"

#include "bonus/KelBonus.h"
#include "escape/KelGame.h"
#include "screens/KelHowTo.h"
#include "screens/KelModalCannotPlay.h"
#include "screens/KelTop.h"
#include "services/ScreenRegistry.h"

void registerAllScreens() {
    ScreenRegistry::add("KelTop", [] { return KelTop::createScene(); });
    ScreenRegistry::add("KelGame", [] { return KelGame::createScene(); });
    ScreenRegistry::add("KelBonus", [] { return KelBonus::createScene(); });
    ScreenRegistry::addOverlay("KelHowTo", [] { return KelHowTo::create(); });
    ScreenRegistry::addOverlay("KelModalCannotPlay", [] { return KelModalCannotPlay::create(); });
}
