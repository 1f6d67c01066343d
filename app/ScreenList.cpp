// The one place that knows every screen: app/ sits above all game folders.
// One line a screen; screens open each other only through ScreenRegistry.
#include "app/ScreenList.h"

#include "escape/KelGame.h"
#include "puzzle/BlxDialogs.h"
#include "puzzle/BlxGame.h"
#include "puzzle/BlxHistory.h"
#include "puzzle/BlxHowTo.h"
#include "puzzle/BlxSet.h"
#include "screens/KelTop.h"
#include "services/ScreenRegistry.h"

void registerAllScreens() {
    ScreenRegistry::add("KelTop", [] { return KelTop::createScene(); });
    ScreenRegistry::add("KelGame", [] { return KelGame::createScene(); });
    ScreenRegistry::add("BlxGame", [] { return BlxGame::createScene(); });
    ScreenRegistry::add("BlxSet", [] { return BlxSet::createScene(); });
    ScreenRegistry::add("BlxHowTo", [] { return BlxHowTo::createScene(); });
    ScreenRegistry::add("BlxAbout", [] { return BlxAbout::createScene(); });
    ScreenRegistry::add("BlxNoCoin", [] { return BlxNoCoin::createScene(); });
    ScreenRegistry::add("BlxConfirmReset", [] { return BlxConfirmReset::createScene(); });
    ScreenRegistry::add("BlxHistory", [] { return BlxHistory::createScene(); });
}
