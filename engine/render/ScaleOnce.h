#pragma once
#include "engine/render/RenderTypes.h"

namespace eng {

// `src` of `source` scaled plainly into a new target texture of w x h (colour, opacity and
// blending belong to the draw that uses it), or null when SDL cannot make it. The render
// target is left as it was.
TextureHandle scaleIntoTarget(RendererHandle r, TextureHandle source, const PixelRect& src, int w, int h);

}  // namespace eng
