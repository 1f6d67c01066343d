#include "engine/render/CoverBlend.h"

#include <cstring>

namespace eng {

namespace {

// Four pixels as bytes, and the same widened so that a byte times 255 fits.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Wide16 __attribute__((vector_size(32)));

// floor(n / 255) for n <= 65025, without a division.
inline uint32_t div255(uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }

}  // namespace

void blendCoverRow(const uint32_t* in, uint32_t* out, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint32_t keep = 255u - a;
    const uint32_t addR = r * a / 255u, addG = g * a / 255u, addB = b * a / 255u;
    // The factor and the addend of each byte of a pixel, laid out as the pixel is in
    // memory whatever the byte order: alpha is multiplied by 255 / 255 and gets nothing.
    const uint32_t keepWord = (255u << 24) | (keep << 16) | (keep << 8) | keep;
    const uint32_t addWord = (addR << 16) | (addG << 8) | addB;
    uint8_t keepBytes[4], addBytes[4];
    std::memcpy(keepBytes, &keepWord, 4);
    std::memcpy(addBytes, &addWord, 4);
    Wide16 k, add;
    for (int i = 0; i < 16; ++i) {
        k[i] = keepBytes[i % 4];
        add[i] = addBytes[i % 4];
    }
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Bytes16 px;
        std::memcpy(&px, in + x, 16);
        Wide16 w = __builtin_convertvector(px, Wide16) * k;
        w = ((w + 1 + (w >> 8)) >> 8) + add;
        px = __builtin_convertvector(w, Bytes16);
        std::memcpy(out + x, &px, 16);
    }
    for (; x < count; ++x) {
        const uint32_t p = in[x];
        const uint32_t pr = div255(((p >> 16) & 255) * keep) + addR, pg = div255(((p >> 8) & 255) * keep) + addG,
                       pb = div255((p & 255) * keep) + addB;
        out[x] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
    }
}

}  // namespace eng
