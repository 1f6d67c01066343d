/*
 * Keeps a copy of a finished frame with the list of draws that made it, and rebuilds later frames
 * from that copy with a cover blended on top. The caller asks holds first: blendInto checks
 * nothing itself and relies on the frame having the kept size.
 */
#include "engine/render/FrameUnderCover.h"

#include <cstring>

#include "engine/render/CoverBlend.h"

namespace eng {

namespace {

bool sameDraw(const Renderer::Command& a, const Renderer::Command& b) {
    if (a.kind != b.kind || a.texture != b.texture || a.blend != b.blend || a.color != b.color) return false;
    // Geometry is told apart by its four vertices, the other kinds by their rectangles.
    if (a.kind != Renderer::Command::Geometry) return a.src == b.src && a.dst == b.dst;
    for (int i = 0; i < 4; ++i) {
        const Vertex &u = a.vertices[i], &v = b.vertices[i];
        if (u.position != v.position || u.texCoord != v.texCoord || u.color != v.color) return false;
    }
    return true;
}

uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
}

}  // namespace

bool FrameUnderCover::holds(const Renderer::Command* draws, size_t count, uint64_t texturesEpoch,
                            const SDL_Surface* frame) const {
    // No pixels means nothing was kept or drop was called. The cheap checks come first, and equal
    // counts make the index into draws_ below valid.
    if (pixels_.empty() || texturesEpoch != epoch_ || frame->w != w_ || frame->h != h_ || count != draws_.size())
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!sameDraw(draws[i], draws_[i])) return false;
    return true;
}

void FrameUnderCover::keep(const SDL_Surface* frame, const Renderer::Command* draws, size_t count,
                           uint64_t texturesEpoch) {
    draws_.assign(draws, draws + count);
    epoch_ = texturesEpoch;
    w_ = frame->w;
    h_ = frame->h;
    pixels_.resize(static_cast<size_t>(w_) * h_);
    // Copied row by row, since the surface's pitch may be more than four bytes times the width,
    // while the kept rows are packed.
    for (int y = 0; y < h_; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(y) * w_], static_cast<const unsigned char*>(frame->pixels) + y * frame->pitch,
                    static_cast<size_t>(w_) * 4);
}

void FrameUnderCover::blendInto(SDL_Surface* frame, const SDL_Rect& area, SDL_Color cover) const {
    for (int y = 0; y < h_; ++y) {
        const uint32_t* kept = &pixels_[static_cast<size_t>(y) * w_];
        uint32_t* out = row(frame, y);
        if (y < area.y || y >= area.y + area.h) {
            std::memcpy(out, kept, static_cast<size_t>(w_) * 4);
            continue;
        }
        std::memcpy(out, kept, static_cast<size_t>(area.x) * 4);
        blendCoverRow(kept + area.x, out + area.x, area.w, cover.r, cover.g, cover.b, cover.a);
        // The cover ends here; the rest of the row is copied unchanged.
        const int right = area.x + area.w;
        std::memcpy(out + right, kept + right, static_cast<size_t>(w_ - right) * 4);
    }
}

void FrameUnderCover::drop() {
    draws_.clear();
    // clear() would keep the capacity, so the buffer is swapped into a temporary that dies here.
    std::vector<uint32_t>().swap(pixels_);  // a whole frame: give the memory back
}

}  // namespace eng
