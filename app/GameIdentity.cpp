/*
 * Gathers the game's fixed names in one record, sharing the activity class with KelNative through
 * its constant.
 */
#include "app/GameIdentity.h"

#include "services/KelNative.h"

eng::AppIdentity gameIdentity() {
    eng::AppIdentity id;
    id.title = "Q417Kaloa";
    id.dataDirName = "kaloa-beach";
    id.activityClass = KelNative::kActivityClass;
    id.interstitialCaption = "Kaloa Beach";
    id.iconFile = "desktop/icons/64x64.png";
    return id;
}
