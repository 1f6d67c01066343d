#include "engine/render/ScaledStrips.h"

#include <algorithm>

#include "engine/render/RendererSdl.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

TextureHandle ScaledStrips::strip(RendererHandle r, const Copy& copy, const std::vector<Rows>& rows) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.copy == copy && e.rows == rows; });
    if (it == entries_.end()) {
        if (!pixelsNeverChange(copy.texture)) return nullptr;
        // Under a cover that moved since the last frame the rows may move again: wait a
        // frame before scaling. A still one (a close-up just opened) is scaled at once, so
        // only the first frame pays for the whole scaling.
        const bool moving = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.copy == copy && !e.used; });
        entries_.push_back({copy, rows, {}, moving ? frame_ : frame_ - 1});
        it = entries_.end() - 1;
    }
    it->used = true;
    if (!it->strip && !it->failed && it->firstFrame != frame_) {
        it->strip.reset(build(r, copy, rows));
        it->failed = !it->strip;
    }
    return it->strip.get();
}

TextureHandle ScaledStrips::build(RendererHandle handle, const Copy& copy, const std::vector<Rows>& rows) {
    SDL_Renderer* r = sdlRenderer(handle);
    SDL_Texture* source = sdlTexture(copy.texture);
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    int total = 0;
    for (const Rows& b : rows) total += b.y1 - b.y0;
    if (total <= 0) return nullptr;
    SDL_Texture* whole = sdlTexture(scaleIntoTarget(handle, copy.texture, copy.src, copy.w, copy.h));
    SDL_Texture* out = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, copy.w, total);
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    bool ok = whole && out && SDL_SetRenderTarget(r, out) == 0;
    if (ok) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_NONE);
        int y = 0;
        for (const Rows& b : rows) {
            const SDL_Rect from{0, b.y0, copy.w, b.y1 - b.y0}, at{0, y, copy.w, b.y1 - b.y0};
            ok = ok && SDL_RenderCopy(r, whole, &from, &at) == 0;
            y += b.y1 - b.y0;
        }
        SDL_RenderFlush(r);  // the whole copy goes next
    }
    SDL_SetRenderTarget(r, previous);
    if (whole) SDL_DestroyTexture(whole);
    if (!ok && out) {
        SDL_DestroyTexture(out);
        out = nullptr;
    }
    return textureHandle(out);
}

void ScaledStrips::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->used) {
            it->used = false;
            ++it;
            continue;
        }
        it = entries_.erase(it);
    }
}

void ScaledStrips::forget(TextureHandle texture) {
    std::erase_if(entries_, [&](const Entry& e) { return e.copy.texture == texture; });
}

void ScaledStrips::clear() { entries_.clear(); }

size_t ScaledStrips::bytes() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.strip.bytes();
    return n;
}

}  // namespace eng
