/*
 * Draws a picture as a three by three grid: cuts in picture pixels give the source parts, and
 * matching cuts in node units give the places they are stretched to. The cuts are worked out anew
 * at each draw from the insets, the texture size and the content size, so changing one of these
 * needs no other call.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace eng {

NineSlice::NineSlice() { anchor_ = {0.5f, 0.5f}; }

NineSlice::~NineSlice() = default;

NineSlice* NineSlice::create(const std::string& file) {
    auto* n = makeAuto<NineSlice>();
    n->setTexture(file);
    return n;
}

NineSlice* NineSlice::create(const std::string& file, const Rect& insets) {
    auto* n = create(file);
    n->setCapInsets(insets);
    return n;
}

NineSlice* NineSlice::createWithTexture(Texture* tex) {
    auto* n = makeAuto<NineSlice>();
    n->setTexture(tex);
    return n;
}

void NineSlice::setTexture(const std::string& file) { setTexture(file.empty() ? nullptr : TextureCache::shared().addImage(file)); }

void NineSlice::setTexture(Texture* tex) {
    if (tex == texture_) return;
    texture_ = tex;
    // A new texture resets the size, so a preferred size has to be set after it. Setting the same
    // texture again returns above and leaves the size alone.
    if (tex) setContentSize(tex->size());
}

void NineSlice::setCapInsets(const Rect& insets) {
    insets_ = insets;
    // Insets that are all zero bring back the cut into thirds.
    customInsets_ = insets.size.width > 0 || insets.size.height > 0 || insets.origin.x > 0 || insets.origin.y > 0;
}

Size NineSlice::getOriginalSize() const { return texture_ ? texture_->size() : Size{}; }

void NineSlice::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!texture_) return;
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    Rect c = customInsets_ ? insets_ : Rect(tw / 3, th / 3, tw / 3, th / 3);
    // Source columns and rows (pixels, rows from the top of the picture).
    float sx[4] = {0, std::clamp(c.minX(), 0.f, tw), std::clamp(c.maxX(), 0.f, tw), tw};
    float sy[4] = {0, std::clamp(c.minY(), 0.f, th), std::clamp(c.maxY(), 0.f, th), th};
    // Keeps the cuts in order when the insets have a negative size, leaving the centre empty.
    if (sx[2] < sx[1]) sx[2] = sx[1];
    if (sy[2] < sy[1]) sy[2] = sy[1];
    const float W = contentSize_.width, H = contentSize_.height;
    // For a picture 30 wide cut into thirds, left and right are 10. Drawn 10 wide, kx is 0.5 and
    // the cuts fall at 0, 5, 5 and 10: two half-size corners and no centre.
    float left = sx[1], right = tw - sx[2], top = sy[1], bottom = th - sy[2];
    // A size smaller than the corners shrinks the corners rather than overlapping them.
    float kx = (left + right > W && left + right > 0) ? W / (left + right) : 1.f;
    float ky = (top + bottom > H && top + bottom > 0) ? H / (top + bottom) : 1.f;
    float dx[4] = {0, left * kx, W - right * kx, W};
    float dyTop[4] = {0, top * ky, H - bottom * ky, H};  // measured from the top edge
    // Unrotated: put every seam on a whole output pixel, so neighbouring parts neither
    // leave a gap nor overlap (a doubled line on translucent frames).
    if (world.axisAligned() && world.a > 0 && world.d > 0) {
        float ppx = world.a * r.scale(), ppy = world.d * r.scale();
        for (float& x : dx) {
            float p = r.designToPixel(world.apply({x, 0})).x;
            // The rounding error is in output pixels, so it is divided by pixels per unit. At 2
            // pixels per unit, a seam on pixel 10.2 moves by -0.1 units to pixel 10.
            x += (std::round(p) - p) / ppx;
        }
        for (float& yt : dyTop) {
            float p = r.designToPixel(world.apply({0, H - yt})).y;
            yt += (std::round(p) - p) / ppy;
        }
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float w = dx[col + 1] - dx[col], h = dyTop[row + 1] - dyTop[row];
            int srcW = static_cast<int>(sx[col + 1] - sx[col]), srcH = static_cast<int>(sy[row + 1] - sy[row]);
            if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) continue;
            Affine piece = world;
            // Node y runs upwards, so a part's origin is its lower edge, found from the cut below
            // it.
            float ox = dx[col], oy = H - dyTop[row + 1];
            // The offset goes through the matrix, so the parts stay together under rotation and
            // scaling too.
            piece.tx += world.a * ox + world.c * oy;
            piece.ty += world.b * ox + world.d * oy;
            PixelRect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), srcW, srcH};
            r.drawTexture(*texture_, src, {w, h}, piece, color_, opacity);
        }
}

}  // namespace eng
