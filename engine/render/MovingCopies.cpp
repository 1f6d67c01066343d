/*
 * Finds copies that keep moving by comparing each one's position with that of the frame before,
 * and holds a scaled texture for them. scaled records the positions during a frame, and endFrame
 * must follow once per frame to shift them into the past.
 */
#include "engine/render/MovingCopies.h"

#include <algorithm>

#include "engine/render/ScaleOnce.h"

namespace eng {

TextureHandle MovingCopies::scaled(RendererHandle r, const Copy& copy, int x, int y) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.copy.sameAs(copy); });
    if (it == entries_.end()) {
        if (!pixelsNeverChange(copy.texture)) return nullptr;
        entries_.push_back({copy, x, y, x, y, {}});
        return nullptr;
    }
    it->used = true;
    it->x = x;
    it->y = y;
    // With x at 0, 10 and 20 in three frames, the first makes the entry, the second counts as the
    // first move, and the third gets the scaled texture.
    if ((x == it->lastX && y == it->lastY) || !it->movedBefore) return nullptr;
    if (!it->scaled && !it->failed) {
        it->scaled.reset(scaleIntoTarget(r, it->copy.texture, it->copy.src, it->copy.w, it->copy.h));
        // Remembered so that a failure is not retried every frame.
        it->failed = !it->scaled;
    }
    return it->scaled.get();
}

void MovingCopies::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool still = it->x == it->lastX && it->y == it->lastY;
        if (!it->used || still) it->scaled.reset();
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

void MovingCopies::forget(TextureHandle texture) { forgetEntriesOf(entries_, texture); }

void MovingCopies::clear() { entries_.clear(); }

size_t MovingCopies::bytes() const { return entryBytes(entries_, &Entry::scaled); }

}  // namespace eng
