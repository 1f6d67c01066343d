#pragma once
#include <SDL.h>

namespace eng {

// Draws, once and out of sight, every kind of draw the game makes (each picture format
// with each blend mode, fills, triangles, video frames). A software GL such as llvmpipe
// compiles a shader for each new combination on its first use, 30 ms or more; done at
// start, the first room move's fade or the first video does not pay for it.
void warmUpPipelines(SDL_Renderer* renderer, const SDL_Rect& viewport);

}  // namespace eng
