#pragma once
// For tests that compare the engine's frame with the same picture drawn by SDL itself.
#include "engine/render/RendererSdl.h"

namespace testing_support {

// Clears the frame to black, clips SDL to the viewport and sets `texture` to copy plainly
// with `blend` and `alpha`, as the engine would; returns the SDL renderer to draw with.
inline SDL_Renderer* startRawFrame(eng::Renderer& r, SDL_Texture* texture, SDL_BlendMode blend, Uint8 alpha = 255) {
    SDL_Renderer* sdl = eng::sdlRenderer(r);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderClear(sdl);
    const SDL_Rect v = eng::toSdl(r.viewport());
    SDL_RenderSetClipRect(sdl, &v);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, alpha);
    return sdl;
}

}  // namespace testing_support
