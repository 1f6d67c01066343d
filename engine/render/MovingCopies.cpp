#include "engine/render/MovingCopies.h"

#include <algorithm>

#include "engine/render/RendererSdl.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

TextureHandle MovingCopies::scaled(RendererHandle r, const Copy& copy, int x, int y) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.copy.sameAs(copy); });
    if (it == entries_.end()) {
        int access = -1;
        if (SDL_QueryTexture(sdlTexture(copy.texture), nullptr, &access, nullptr, nullptr) != 0 ||
            access != SDL_TEXTUREACCESS_STATIC)
            return nullptr;  // streamed (video) or drawn into: its pixels change
        entries_.push_back({copy, x, y, x, y});
        return nullptr;
    }
    it->used = true;
    it->x = x;
    it->y = y;
    if ((x == it->lastX && y == it->lastY) || !it->movedBefore) return nullptr;
    if (!it->scaled && !it->failed) {
        it->scaled = scaleIntoTarget(r, it->copy.texture, it->copy.src, it->copy.w, it->copy.h);
        it->failed = it->scaled == nullptr;
    }
    return it->scaled;
}

void MovingCopies::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool still = it->x == it->lastX && it->y == it->lastY;
        if (it->scaled && (!it->used || still)) {
            SDL_DestroyTexture(sdlTexture(it->scaled));
            it->scaled = nullptr;
        }
        if (!it->used) {
            it = entries_.erase(it);
            continue;
        }
        it->used = false;
        it->movedBefore = !still;
        it->lastX = it->x;
        it->lastY = it->y;
        ++it;
    }
}

void MovingCopies::forget(TextureHandle texture) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->copy.texture != texture) {
            ++it;
            continue;
        }
        if (it->scaled) SDL_DestroyTexture(sdlTexture(it->scaled));
        it = entries_.erase(it);
    }
}

void MovingCopies::clear() {
    for (Entry& e : entries_)
        if (e.scaled) SDL_DestroyTexture(sdlTexture(e.scaled));
    entries_.clear();
}

size_t MovingCopies::bytes() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (e.scaled) n += static_cast<size_t>(e.copy.w) * static_cast<size_t>(e.copy.h) * 4;
    return n;
}

}  // namespace eng
