// The one place that knows every screen: app/ sits above all game folders.
// One line a screen; screens open each other only through ScreenRegistry.
#include "app/ScreenList.h"

#include "bonus/KelBonus.h"
#include "escape/KelGame.h"
#include "puzzle/BlxDialogs.h"
#include "puzzle/BlxGame.h"
#include "puzzle/BlxHistory.h"
#include "puzzle/BlxHowTo.h"
#include "puzzle/BlxSet.h"
#include "screens/KelAnswer.h"
#include "screens/KelAskReview.h"
#include "screens/KelConfirmPlayFirst.h"
#include "screens/KelEnd.h"
#include "screens/KelHint.h"
#include "screens/KelHintAnswerList.h"
#include "screens/KelHowTo.h"
#include "screens/KelLocalizeList.h"
#include "screens/KelModalCannotPlay.h"
#include "screens/KelSet.h"
#include "screens/KelTop.h"
#include "services/ScreenRegistry.h"

// Each entry pairs a name with a capture-free lambda, so registering builds no screen; the scene
// or overlay is made when the lambda is called. Entries given to add wrap createScene() and
// deliver a whole scene, while those given to addOverlay wrap create() and deliver the object
// without a scene around it. The names are plain strings, so the compiler cannot notice a misspelt
// one.
void registerAllScreens() {
    ScreenRegistry::add("KelTop", [] { return KelTop::createScene(); });
    ScreenRegistry::add("KelGame", [] { return KelGame::createScene(); });
    ScreenRegistry::add("KelEnd", [] { return KelEnd::createScene(); });
    ScreenRegistry::add("KelSet", [] { return KelSet::createScene(); });
    ScreenRegistry::add("KelHintAnswerList", [] { return KelHintAnswerList::createScene(); });
    ScreenRegistry::add("KelHint", [] { return KelHint::createScene(); });
    ScreenRegistry::add("KelAnswer", [] { return KelAnswer::createScene(); });
    ScreenRegistry::add("KelLocalizeList", [] { return KelLocalizeList::createScene(); });
    ScreenRegistry::add("KelAskReview", [] { return KelAskReview::createScene(); });
    // KelAskReview is entered twice under one name, as a scene above and as an overlay here. A
    // change of name has to be made on both lines, or the two forms drift apart.
    ScreenRegistry::addOverlay("KelAskReview", [] { return KelAskReview::create(); });
    ScreenRegistry::addOverlay("KelConfirmPlayFirst", [] { return KelConfirmPlayFirst::create(); });
    ScreenRegistry::add("KelBonus", [] { return KelBonus::createScene(); });
    ScreenRegistry::addOverlay("KelHowTo", [] { return KelHowTo::create(); });
    ScreenRegistry::addOverlay("KelModalCannotPlay", [] { return KelModalCannotPlay::create(); });
    ScreenRegistry::add("BlxGame", [] { return BlxGame::createScene(); });
    ScreenRegistry::add("BlxSet", [] { return BlxSet::createScene(); });
    ScreenRegistry::add("BlxHistory", [] { return BlxHistory::createScene(); });
    ScreenRegistry::addOverlay("BlxHowTo", [] { return BlxHowTo::create(); });
    // This class and the two below it have no header of their own name in the include list above.
    ScreenRegistry::addOverlay("BlxAbout", [] { return BlxAbout::create(); });
    ScreenRegistry::addOverlay("BlxNoCoin", [] { return BlxNoCoin::create(); });
    ScreenRegistry::addOverlay("BlxConfirmReset", [] { return BlxConfirmReset::create(); });
}
