#include "engine/render/LinearScale.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

constexpr int kMaxSize = 32767;  // 16.16 fixed point in a signed int
constexpr int kFracBits = 7;
constexpr int kOne = 1 << kFracBits;

// Where a destination pixel samples its source along one axis: between pixel `index` and
// the next, `frac` 128ths of the way. Past either end it takes the end pixel whole.
struct Sample {
    int index = 0;
    int frac = 0;
};

// Sixteen-bit fixed point steps from the first destination pixel's centre, which lies
// half a step in, rounded as SDL rounds it.
class Axis {
public:
    Axis(int srcN, int dstN)
        : srcN_(srcN),
          step_(static_cast<int>((static_cast<uint32_t>(srcN) << 16) / static_cast<uint32_t>(dstN))),
          start_(((static_cast<int64_t>(step_) * 0x8000 + 0x8000) >> 16) - 0x8000) {}

    Sample at(int i) const {
        const int64_t fp = start_ + static_cast<int64_t>(i) * step_;
        if (fp < 0) return {0, 0};
        const int index = static_cast<int>(fp >> 16);
        if (index > srcN_ - 2) return {srcN_ - 1, 0};
        return {index, static_cast<int>((fp >> (16 - kFracBits)) & (kOne - 1))};
    }

private:
    int srcN_;
    int step_;
    int64_t start_;
};

// One source row pair blended vertically, channel by channel, kept at full precision
// (0..255 * 128): the horizontal pass rounds once, at the end.
void blendRows(const uint8_t* top, const uint8_t* bottom, int bytes, int frac, uint16_t* out) {
    const uint16_t wTop = static_cast<uint16_t>(kOne - frac), wBottom = static_cast<uint16_t>(frac);
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint16_t>(top[i] * wTop + bottom[i] * wBottom);
}

// Each output pixel from two neighbours of the blended row: `at[i]` is the left one's
// first channel, `weights[i]` the left weight in its low half and the right in its high.
void blendColumns(const uint16_t* row, const uint32_t* at, const uint32_t* weights, int n, uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    auto one = [&](int k, __m128i weight) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at[k]));
        const __m128i interleaved = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        return _mm_srli_epi32(_mm_madd_epi16(interleaved, weight), 2 * kFracBits);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
        const __m128i lo = _mm_packs_epi32(one(i, _mm_shuffle_epi32(w, 0x00)), one(i + 1, _mm_shuffle_epi32(w, 0x55)));
        const __m128i hi = _mm_packs_epi32(one(i + 2, _mm_shuffle_epi32(w, 0xAA)), one(i + 3, _mm_shuffle_epi32(w, 0xFF)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        const __m128i p = one(i, _mm_set1_epi32(static_cast<int>(weights[i])));
        const __m128i packed = _mm_packs_epi32(p, p);
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t* left = row + at[i];
        const uint32_t wLeft = weights[i] & 0xFFFF, wRight = weights[i] >> 16;
        uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) pixel |= ((left[c] * wLeft + left[c + 4] * wRight) >> (2 * kFracBits)) << (8 * c);
        out[i] = pixel;
    }
}

}  // namespace

void scaleLinearPart(const uint32_t* src, int srcPitchPx, int srcW, int srcH, int dstW, int dstH,
                     const PixelRect& part, uint32_t* out, int outPitchPx) {
    scaleLinearPartFromBand(src, {0, srcH - 1}, srcPitchPx, srcW, srcH, dstW, dstH, part, out, outPitchPx);
}

SourceRows linearSourceRows(int srcH, int dstH, int y0, int y1) {
    if (srcH < 1 || dstH < 1 || srcH > kMaxSize || dstH > kMaxSize) return {};
    y0 = std::max(y0, 0);
    y1 = std::min(y1, dstH);
    if (y1 <= y0) return {};
    const Axis rows(srcH, dstH);
    const Sample last = rows.at(y1 - 1);
    return {rows.at(y0).index, last.index + (last.frac ? 1 : 0)};
}

void scaleLinearPartFromBand(const uint32_t* band, const SourceRows& bandRows, int srcPitchPx, int srcW, int srcH,
                             int dstW, int dstH, const PixelRect& part, uint32_t* out, int outPitchPx) {
    if (!band || !out || srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1) return;
    if (srcW > kMaxSize || srcH > kMaxSize || dstW > kMaxSize || dstH > kMaxSize) return;
    const int x0 = std::max(part.x, 0), x1 = std::min(part.x + part.w, dstW);
    const int y0 = std::max(part.y, 0), y1 = std::min(part.y + part.h, dstH);
    if (x1 <= x0 || y1 <= y0) return;
    const SourceRows needed = linearSourceRows(srcH, dstH, y0, y1);
    if (needed.first < bandRows.first || needed.last > bandRows.last) return;
    out += static_cast<ptrdiff_t>(y0 - part.y) * outPitchPx + (x0 - part.x);

    // The columns' neighbours and weights are the same in every row.
    const Axis columns(srcW, dstW), rows(srcH, dstH);
    const int first = columns.at(x0).index, last = columns.at(x1 - 1).index;
    const int n = x1 - x0;
    std::vector<uint32_t> at(n), weights(n);
    for (int i = 0; i < n; ++i) {
        const Sample s = columns.at(x0 + i);
        at[i] = static_cast<uint32_t>(4 * (s.index - first));
        weights[i] = static_cast<uint32_t>(kOne - s.frac) | static_cast<uint32_t>(s.frac) << 16;
    }
    // The right neighbour of the last column may lie past the source's edge, with no weight.
    const int blended = std::min(last + 1, srcW - 1) - first + 1;
    std::vector<uint16_t> row(4 * static_cast<size_t>(last - first + 2), 0);

    for (int y = y0; y < y1; ++y, out += outPitchPx) {
        const Sample s = rows.at(y);
        const uint32_t* top = band + static_cast<ptrdiff_t>(s.index - bandRows.first) * srcPitchPx + first;
        const uint32_t* bottom = s.frac ? top + srcPitchPx : top;
        blendRows(reinterpret_cast<const uint8_t*>(top), reinterpret_cast<const uint8_t*>(bottom), 4 * blended, s.frac,
                  row.data());
        blendColumns(row.data(), at.data(), weights.data(), n, out);
    }
}

}  // namespace eng
