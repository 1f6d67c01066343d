#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace eng {

// `src` of `source` scaled plainly into a new target texture of w x h (colour, opacity and
// blending belong to the draw that uses it), or null when SDL cannot make it. The render
// target is left as it was.
TextureHandle scaleIntoTarget(RendererHandle r, TextureHandle source, const PixelRect& src, int w, int h);

// Whether a texture's pixels stay as uploaded (not streamed like video, not drawn into), so
// a scaled version of it stays true.
bool pixelsNeverChange(TextureHandle texture);

// Owns a texture the scaling caches made; destroys it when reset or gone.
class ScaledTexture {
public:
    ScaledTexture() = default;
    explicit ScaledTexture(TextureHandle t) : texture_(t) {}
    ScaledTexture(ScaledTexture&& o) noexcept : texture_(o.texture_) { o.texture_ = nullptr; }
    ScaledTexture& operator=(ScaledTexture&& o) noexcept;
    ScaledTexture(const ScaledTexture&) = delete;
    ScaledTexture& operator=(const ScaledTexture&) = delete;
    ~ScaledTexture() { reset(); }

    TextureHandle get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    void reset(TextureHandle t = nullptr);
    size_t bytes() const;  // 4 bytes a pixel

private:
    TextureHandle texture_ = nullptr;
};

// Reads the stored pixels of textures back. Only a render target can be read, so the
// pixels are copied into one first; it and the buffer are kept for the next read (fresh
// memory costs more to touch than the copy itself).
class TexturePixels {
public:
    // `rect` of `source` in the texture's own format, which must be 4 bytes a pixel, rows
    // rect.w apart, valid until the next read; null when SDL cannot give them. The render
    // target is left as it was.
    const uint32_t* read(RendererHandle r, TextureHandle source, const PixelRect& rect);
    void clear();

private:
    ScaledTexture target_;
    std::vector<uint32_t> pixels_;
};

}  // namespace eng
