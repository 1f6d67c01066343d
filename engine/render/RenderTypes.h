#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

// Objects of the render backend. Outside the engine they are only held and passed on;
// the engine's SDL side (engine/render/RendererSdl.h) makes and uses them.
struct BackendTexture;
struct BackendRenderer;
using TextureHandle = BackendTexture*;
using RendererHandle = BackendRenderer*;

enum class BlendMode { Alpha, Additive, None };

// Output pixels, origin top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct PixelRectF {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    constexpr bool operator==(const PixelRectF&) const = default;
};

// A corner of a drawn triangle: output pixels, colour, texture coordinates 0..1.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

// Where the stored pixels of a picture sit in its logical (uncut) picture. The asset
// pipeline cuts transparent margins away and records this in a PNG text chunk "Trim".
struct PictureTrim {
    int logicalW = 0, logicalH = 0;
    PixelRect stored;  // origin top left, in logical pixels
    bool trimmed() const { return logicalW > 0; }
};

// Pixels read back from the screen: 0xAARRGGBB, rows top to bottom, no padding.
struct PixelFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
    Color4B colorAt(int x, int y) const {
        const uint32_t p = at(x, y);
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                static_cast<uint8_t>(p >> 24)};
    }
};

}  // namespace eng
