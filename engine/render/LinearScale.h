#pragma once
#include <cstdint>

#include "engine/render/RenderTypes.h"

namespace eng {

// Linear scaling of 32-bit pixels that gives, for any part of the destination, exactly
// the bytes SDL's software linear scaler writes there when it scales the whole picture.
// SDL's own scaler restarts its sampling at the edge of whatever rectangle it is given, so
// a cut of a scaled copy cannot be asked of it; this one can cut anywhere. (SDL's SSE2 and
// NEON paths round once, as here; its plain C path, used on neither, rounds twice.)
//
// `src` is the first pixel of the source picture (srcW x srcH, rows `srcPitchPx` pixels
// apart), scaled as a whole to dstW x dstH. `part` is the piece wanted, in whole-destination
// pixels (origin top left); its pixel (part.x, part.y) goes to out[0], rows `outPitchPx`
// pixels apart. The four bytes of a pixel are scaled alike, whatever the channel order.
// Sizes from 1 to 32767; the caller keeps `part` inside the destination (what lies outside
// is not written). Only the source rows and columns the part is blended from are read (and
// the right neighbour of its last column, inside the picture), so a caller may hold no more
// of the source than those.
void scaleLinearPart(const uint32_t* src, int srcPitchPx, int srcW, int srcH, int dstW, int dstH,
                     const PixelRect& part, uint32_t* out, int outPitchPx);

// The source rows destination rows y0..y1-1 (of dstH, from srcH) are blended from.
struct SourceRows {
    int first = 0, last = -1;
    int count() const { return last - first + 1; }
};
SourceRows linearSourceRows(int srcH, int dstH, int y0, int y1);

// The same from a band of the source: `band` holds source rows `bandRows.first` to
// `bandRows.last`, which must include linearSourceRows(srcH, dstH, the part's rows)
// (nothing is written otherwise).
void scaleLinearPartFromBand(const uint32_t* band, const SourceRows& bandRows, int srcPitchPx, int srcW, int srcH,
                             int dstW, int dstH, const PixelRect& part, uint32_t* out, int outPitchPx);

}  // namespace eng
