#pragma once
// The SDL side of the renderer: for the engine's own .cpp files, and tests and
// benchmarks that drive SDL directly. No public header includes it.
#include <SDL.h>

#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture;

struct Renderer::Backend {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the frame, headless
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* previousTarget = nullptr;
};

inline SDL_Renderer* sdlRenderer(const Renderer& r) { return r.backend().renderer; }
inline SDL_Window* sdlWindow(const Renderer& r) { return r.backend().window; }

// The handles are the SDL pointers themselves, never dereferenced as anything else.
inline SDL_Texture* sdlTexture(TextureHandle t) { return reinterpret_cast<SDL_Texture*>(t); }
inline TextureHandle textureHandle(SDL_Texture* t) { return reinterpret_cast<TextureHandle>(t); }
inline SDL_Renderer* sdlRenderer(RendererHandle r) { return reinterpret_cast<SDL_Renderer*>(r); }
inline RendererHandle rendererHandle(SDL_Renderer* r) { return reinterpret_cast<RendererHandle>(r); }

inline SDL_Rect toSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }
inline PixelRect fromSdl(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
inline SDL_FRect toSdl(const PixelRectF& r) { return {r.x, r.y, r.w, r.h}; }
inline SDL_Color toSdl(Color4B c) { return {c.r, c.g, c.b, c.a}; }
inline SDL_Vertex toSdl(const Vertex& v) {
    return {{v.position.x, v.position.y}, toSdl(v.color), {v.texCoord.x, v.texCoord.y}};
}
inline SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}

// 32-bit pixels with red, green and blue at the same places (alpha or unused above): the
// headless frame's formats, which its own blends and the PNG writer read directly.
inline bool isFramePixelFormat(Uint32 f) { return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888; }

// A texture made from the surface (which stays the caller's); null without a renderer.
Texture* textureFromSurface(SDL_Surface* surface, const PictureTrim& trim = {});

// A copy of the pixels as a surface (ARGB8888) the caller frees; null when empty.
SDL_Surface* surfaceFromFrame(const PixelFrame& frame);

}  // namespace eng
