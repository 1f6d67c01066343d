#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace eng {

// `src` of `source` scaled plainly into a new target texture of w x h (colour, opacity and
// blending belong to the draw that uses it), or null when SDL cannot make it. The render
// target is left as it was.
TextureHandle scaleIntoTarget(RendererHandle r, TextureHandle source, const PixelRect& src, int w, int h);

// The texture's pixel format when SDL's linear scaler (and ours) takes it as it is: four
// bytes a pixel, eight bits a channel; 0 otherwise.
uint32_t linearlyScaledFormat(TextureHandle texture);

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

// The caches of draws that repeat frame after frame keep one entry a copy (`copy.texture`
// its picture), marked `used` when a draw asks for it during a frame.
template <class Entry>
void forgetEntriesOf(std::vector<Entry>& entries, TextureHandle texture) {
    std::erase_if(entries, [&](const Entry& e) { return e.copy.texture == texture; });
}

// Drops the entries no draw asked for since the last call and unmarks the others; true
// when any went.
template <class Entry>
bool dropUnusedEntries(std::vector<Entry>& entries) {
    const size_t dropped = std::erase_if(entries, [](const Entry& e) { return !e.used; });
    for (Entry& e : entries) e.used = false;
    return dropped > 0;
}

template <class Entry>
size_t entryBytes(const std::vector<Entry>& entries, ScaledTexture Entry::*texture) {
    size_t n = 0;
    for (const Entry& e : entries) n += (e.*texture).bytes();
    return n;
}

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
