#pragma once
#include "engine/platform/Application.h"

// The window's size and full-screen state, kept in the store between runs.
eng::WindowState rememberedWindow();
void rememberWindow(const eng::WindowState& window);
