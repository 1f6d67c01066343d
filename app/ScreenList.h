#pragma once
// Puts every screen's factory into the screen registry; called once at launch.
void registerAllScreens();
