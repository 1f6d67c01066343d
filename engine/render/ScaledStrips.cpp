#include "engine/render/ScaledStrips.h"

#include <algorithm>
#include <utility>

#include "engine/render/LinearScale.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

TextureHandle ScaledStrips::strip(RendererHandle r, const Copy& copy, const std::vector<Rows>& rows) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.copy == copy && e.rows == rows; });
    if (it == entries_.end()) {
        if (!pixelsNeverChange(copy.texture)) return nullptr;
        // Under a cover that moved since the last frame the rows may move again: wait a
        // frame before making a strip. A still one (a close-up just opened) gets it at once.
        const bool moving = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.copy == copy && !e.used; });
        entries_.push_back({copy, rows, {}, moving ? frame_ : frame_ - 1});
        it = entries_.end() - 1;
    }
    it->used = true;
    if (!it->strip && !it->failed && it->firstFrame != frame_) {
        it->strip = build(r, copy, rows);
        it->failed = !it->strip;
    }
    return it->strip.get();
}

// The rows are scaled by themselves, from the source rows they need, with the bytes SDL's
// whole scaling would have there, straight into the strip; the same format keeps the
// copy's blending as it was.
ScaledTexture ScaledStrips::build(RendererHandle handle, const Copy& copy, const std::vector<Rows>& rows) {
    const Uint32 format = linearlyScaledFormat(copy.texture);
    if (!format || copy.w <= 0 || copy.h <= 0) return {};
    int total = 0;
    for (const Rows& b : rows) {
        if (b.y0 < 0 || b.y1 > copy.h || b.y1 <= b.y0) return {};
        total += b.y1 - b.y0;
    }
    if (total <= 0) return {};
    ScaledTexture out(
        textureHandle(SDL_CreateTexture(sdlRenderer(handle), format, SDL_TEXTUREACCESS_STREAMING, copy.w, total)));
    void* pixels = nullptr;
    int pitch = 0;
    if (!out || SDL_LockTexture(sdlTexture(out.get()), nullptr, &pixels, &pitch) != 0) return {};
    auto* at = static_cast<uint32_t*>(pixels);
    bool ok = true;
    for (const Rows& b : rows) {
        const SourceRows band = linearSourceRows(copy.src.h, copy.h, b.y0, b.y1);
        const uint32_t* source =
            source_.read(handle, copy.texture, {copy.src.x, copy.src.y + band.first, copy.src.w, band.count()});
        if (!(ok = source != nullptr)) break;
        scaleLinearPartFromBand(source, band, copy.src.w, copy.src.w, copy.src.h, copy.w, copy.h,
                                {0, b.y0, copy.w, b.y1 - b.y0}, at, pitch / 4);
        at += static_cast<ptrdiff_t>(pitch / 4) * (b.y1 - b.y0);
    }
    SDL_UnlockTexture(sdlTexture(out.get()));
    return ok ? std::move(out) : ScaledTexture();
}

void ScaledStrips::endFrame() {
    ++frame_;
    dropUnusedEntries(entries_);
}

void ScaledStrips::forget(TextureHandle texture) { forgetEntriesOf(entries_, texture); }

void ScaledStrips::clear() {
    entries_.clear();
    source_.clear();
}

size_t ScaledStrips::bytes() const { return entryBytes(entries_, &Entry::strip); }

}  // namespace eng
