#pragma once
// Engine-internal: works on the headless frame's SDL surface.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// The frame under a translucent full-screen cover, kept while what is drawn under it
// stays the same. A fade over a still scene (a room move) then costs one pass over the
// kept pixels a frame instead of the whole scene drawn again and blended.
class FrameUnderCover {
public:
    // Whether `draws` make the kept pixels again: the same draws on a frame of the same
    // size, and no texture changed or destroyed since (`texturesEpoch`).
    bool holds(const Renderer::Command* draws, size_t count, uint64_t texturesEpoch, const SDL_Surface* frame) const;
    void keep(const SDL_Surface* frame, const Renderer::Command* draws, size_t count, uint64_t texturesEpoch);
    // The kept frame into `frame`, with `cover` blended over `area` (inside the frame).
    void blendInto(SDL_Surface* frame, const SDL_Rect& area, SDL_Color cover) const;
    void drop();

private:
    std::vector<Renderer::Command> draws_;
    std::vector<uint32_t> pixels_;
    uint64_t epoch_ = 0;
    int w_ = 0, h_ = 0;
};

}  // namespace eng
