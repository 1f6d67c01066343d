#pragma once
// The engine's SDL objects, for benchmarks whose baselines draw with SDL directly. The
// "before" trees these benchmarks are copied into hold SDL types in the renderer's own
// headers; both kinds of tree build.
#if __has_include("engine/render/RendererSdl.h")
#include "engine/render/RendererSdl.h"
#include "engine/render/Texture.h"

namespace bench {
inline SDL_Renderer* sdlRenderer() { return eng::sdlRenderer(eng::Renderer::shared()); }
inline SDL_Texture* sdlTexture(const eng::Texture& t) { return eng::sdlTexture(t.handle()); }
}  // namespace bench
#else
#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
inline SDL_Texture* sdlTexture(SDL_Texture* t) { return t; }
inline const SDL_Rect& toSdl(const SDL_Rect& r) { return r; }
inline const SDL_FRect& toSdl(const SDL_FRect& r) { return r; }
inline const SDL_Vertex& toSdl(const SDL_Vertex& v) { return v; }
inline SDL_BlendMode toSdl(SDL_BlendMode b) { return b; }
}  // namespace eng

namespace bench {
inline SDL_Renderer* sdlRenderer() { return eng::Renderer::shared().sdl(); }
inline SDL_Texture* sdlTexture(const eng::Texture& t) { return t.sdl(); }
}  // namespace bench
#endif
