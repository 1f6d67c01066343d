#pragma once
#include "engine/core/Types.h"

// Design resolution and layout insets chosen from the device at launch.
struct LayoutChoice {
    bool hasDesignSize = true;  // false: the view keeps its frame size as design size
    eng::Size designSize;
    float detailY_rate = 0.5f;
    float safeHeader = 0.f;
    float safeFooter = 0.f;
    float safeAdFooter = 0.f;
    float detailScale = 1.0f;
};

// platformCode: 3 Android, 4 iPhone, 5 iPad, anything else "other".
LayoutChoice chooseLayout(int platformCode, int frameWidth, int frameHeight);
