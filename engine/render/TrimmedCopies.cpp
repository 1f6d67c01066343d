#include "engine/render/TrimmedCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/LinearScale.h"
#include "engine/render/RendererSdl.h"

namespace eng {

namespace {

// Transparent pixels kept around the stored ones: the scaler reads up to two source pixels
// beyond the last one whose samples can reach a visible pixel.
constexpr int kPad = 2;

struct Span {
    int lo = 0, hi = 0;
    bool empty() const { return hi <= lo; }
};

// The outputs of one axis, scaled from srcN to dstN, whose two samples can include a
// source pixel of [a, b). An output x samples floor(p) and floor(p) + 1 with
// p = (x + 0.5) * srcN / dstN - 0.5; the scaler's 16.16 steps stray from p by far less
// than the slack, so the span holds every such output and reads only [a - 2, b + 2).
Span outputsReaching(int a, int b, int srcN, int dstN) {
    constexpr double kSlack = 0.25;
    const double k = static_cast<double>(dstN) / srcN;
    const int lo = static_cast<int>(std::ceil((a - 1 - kSlack + 0.5) * k - 0.5));
    const int hi = static_cast<int>(std::floor((b + kSlack + 0.5) * k - 0.5)) + 1;
    return {std::max(lo, 0), std::min(hi, dstN)};
}

}  // namespace

TrimmedCopies::Part TrimmedCopies::part(RendererHandle r, const Copy& copy) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.copy == copy; });
    if (it != entries_.end()) {
        it->used = true;
        return it->part;
    }
    Part result;
    const PixelRect& s = copy.stored;
    if (copy.src.w <= 0 || copy.src.h <= 0 || copy.w <= 0 || copy.h <= 0 || s.w <= 0 || s.h <= 0) return result;
    // The part keeps the picture's format: SDL scales in it (channel by channel, so the
    // order does not matter) and picks its blend by it.
    const Uint32 format = linearlyScaledFormat(copy.texture);
    if (!format) return result;
    const int ax = std::max(s.x - copy.src.x, 0), bx = std::min(s.x + s.w - copy.src.x, copy.src.w);
    const int ay = std::max(s.y - copy.src.y, 0), by = std::min(s.y + s.h - copy.src.y, copy.src.h);
    const Span cols = outputsReaching(ax, bx, copy.src.w, copy.w), rows = outputsReaching(ay, by, copy.src.h, copy.h);
    if (bx <= ax || by <= ay || cols.empty() || rows.empty()) {
        result.kind = Part::Nothing;
        entries_.push_back({copy, result, {}});
        return result;
    }

    // The stored pixels with a transparent border, standing for the uncut picture: the
    // scaler is handed where the uncut picture's rectangle would begin, and reads only
    // the rows and columns the part samples, all inside this buffer.
    const int pitch = s.w + 2 * kPad;
    std::vector<uint32_t> source(static_cast<size_t>(pitch) * (s.h + 2 * kPad), 0u);
    {
        TexturePixels stored;  // not kept: a part is made once while its draw repeats
        const uint32_t* pixels = stored.read(r, copy.texture, {0, 0, s.w, s.h});
        if (!pixels) return result;
        for (int y = 0; y < s.h; ++y)
            std::copy_n(pixels + static_cast<size_t>(y) * s.w, s.w, &source[static_cast<size_t>(y + kPad) * pitch + kPad]);
    }
    const ptrdiff_t origin = static_cast<ptrdiff_t>(copy.src.y - (s.y - kPad)) * pitch + (copy.src.x - (s.x - kPad));
    const auto* uncut = reinterpret_cast<const uint32_t*>(reinterpret_cast<uintptr_t>(source.data()) +
                                                           origin * static_cast<ptrdiff_t>(sizeof(uint32_t)));
    const PixelRect at{cols.lo, rows.lo, cols.hi - cols.lo, rows.hi - rows.lo};
    std::vector<uint32_t> scaled(static_cast<size_t>(at.w) * at.h);
    scaleLinearPart(uncut, pitch, copy.src.w, copy.src.h, copy.w, copy.h, at, scaled.data(), at.w);

    SDL_Texture* t = SDL_CreateTexture(sdlRenderer(r), format, SDL_TEXTUREACCESS_STATIC, at.w, at.h);
    if (!t) return result;
    ScaledTexture owned(textureHandle(t));
    if (SDL_UpdateTexture(t, nullptr, scaled.data(), at.w * 4) != 0) return result;
    result = {Part::Scaled, owned.get(), at};
    entries_.push_back({copy, result, std::move(owned)});
    return result;
}

bool TrimmedCopies::endFrame() { return dropUnusedEntries(entries_); }

void TrimmedCopies::forget(TextureHandle texture) { forgetEntriesOf(entries_, texture); }

void TrimmedCopies::clear() { entries_.clear(); }

}  // namespace eng
