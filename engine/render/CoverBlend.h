#pragma once
#include <cstdint>

namespace eng {

// A translucent colour laid over ARGB8888 pixels with SDL's own sums for a blended fill,
// per channel: c * (255 - a) / 255 + colour * a / 255, alpha kept. `in` may be `out`.
// Several times faster than SDL's fill: a room move's fade does this to every pixel of
// every frame for half a second.
void blendCoverRow(const uint32_t* in, uint32_t* out, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace eng
