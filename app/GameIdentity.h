#pragma once
#include "engine/platform/Application.h"

// The game's names as the engine shows them: window title, data folder, activity class,
// the caption of a stand-in advertisement.
eng::AppIdentity gameIdentity();
