#include "app/GameIdentity.h"

#include "services/KelNative.h"

eng::AppIdentity gameIdentity() {
    eng::AppIdentity id;
    id.title = "Q417Kaloa";
    id.dataDirName = "kaloa-beach";
    id.activityClass = KelNative::kActivityClass;
    id.interstitialCaption = "Kaloa Beach";
    return id;
}
