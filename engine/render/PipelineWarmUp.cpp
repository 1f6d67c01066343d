/*
 * Issues a set of tiny throwaway draws so that the renderer has met its texture, blend and
 * geometry combinations before real frames need them. Textured copies and triangles come first,
 * then video textures, then fills and untextured triangles, with flushes so that SDL's queued
 * commands reach the backend. At the end the draw state is reset and the target cleared; nothing
 * is presented here.
 */
#include "engine/render/PipelineWarmUp.h"

#include <initializer_list>

namespace eng {

void warmUpPipelines(SDL_Renderer* r, const SDL_Rect& viewport) {
    // The formats pictures arrive in: photos (JPEG), pictures with alpha (PNG), text.
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888};
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    SDL_RenderSetClipRect(r, &viewport);  // frames draw clipped to the viewport
    // Placed at the viewport's own corner, since a spot elsewhere could fall outside the clip and
    // not be drawn.
    const SDL_FRect spot{static_cast<float>(viewport.x), static_cast<float>(viewport.y), 4, 4};
    for (Uint32 format : formats) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, format);
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
        SDL_FreeSurface(s);
        // A format that gets no texture is skipped; the others still have their draws.
        if (!t) continue;
        for (SDL_BlendMode b : blends) {
            SDL_SetTextureBlendMode(t, b);
            // At 128 the blended draws are truly translucent; the unblended copy keeps full alpha.
            SDL_SetTextureAlphaMod(t, b == SDL_BLENDMODE_NONE ? 255 : 128);
            SDL_RenderCopyF(r, t, nullptr, &spot);
            const SDL_Vertex v[3] = {{{spot.x, spot.y}, {255, 255, 255, 128}, {0, 0}},
                                     {{spot.x + 4, spot.y}, {255, 255, 255, 128}, {1, 0}},
                                     {{spot.x, spot.y + 4}, {255, 255, 255, 128}, {0, 1}}};
            SDL_RenderGeometry(r, t, v, 3, nullptr, 0);
        }
        // SDL batches draws, so they are sent off while the texture they use still exists.
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
    }
    // Video frames.
    if (SDL_Texture* yuv = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, 2, 2)) {
        for (SDL_BlendMode b : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
            SDL_SetTextureBlendMode(yuv, b);
            SDL_RenderCopyF(r, yuv, nullptr, &spot);
        }
        SDL_RenderFlush(r);
        SDL_DestroyTexture(yuv);
    }
    // Fills (covers, colour layers) and untextured triangles.
    for (SDL_BlendMode b : blends) {
        SDL_SetRenderDrawBlendMode(r, b);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 128);
        SDL_RenderFillRectF(r, &spot);
    }
    const SDL_Vertex v[3] = {{{spot.x, spot.y}, {0, 0, 0, 128}, {0, 0}},
                             {{spot.x + 4, spot.y}, {0, 0, 0, 128}, {0, 0}},
                             {{spot.x, spot.y + 4}, {0, 0, 0, 128}, {0, 0}}};
    SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    // Leaves opaque black, no blending and no clip behind, and wipes the spots from the target.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderClear(r);
    SDL_RenderFlush(r);
}

}  // namespace eng
