#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/ScaleOnce.h"

namespace eng {

// For the software renderer: a picture stored without its transparent margins, drawn
// scaled, gets exactly the pixels the uncut picture would. SDL's scaler starts sampling at
// the edge of what it is given, so scaling the stored pixels alone lands them up to half a
// source pixel off. Instead the rows and columns of the uncut picture's whole scaling that
// can hold a visible pixel are computed, scaled once and kept while the draw repeats; the
// caller copies them unscaled with the draw's colour, opacity and blending, as SDL blends
// its own scaled copy. What lies outside them is transparent in the uncut scaling too,
// which leaves the frame untouched.
class TrimmedCopies {
public:
    struct Copy {
        TextureHandle texture = nullptr;  // holds the stored pixels
        PixelRect stored;                 // where they sit in the uncut picture
        PixelRect src;                    // the rectangle of the uncut picture scaled
        int w = 0, h = 0;                 // its scaled size
        bool operator==(const Copy&) const = default;
    };
    struct Part {
        enum Kind { Nothing, Scaled, Failed } kind = Failed;
        TextureHandle texture = nullptr;  // unscaled, to copy whole
        PixelRect at;                     // within the scaled copy, origin its top left
    };

    TrimmedCopies() = default;
    TrimmedCopies(const TrimmedCopies&) = delete;
    TrimmedCopies& operator=(const TrimmedCopies&) = delete;
    // Nothing when no visible pixel can land in the scaled copy; Failed when the pixels
    // cannot be read or the texture made (draw it the ordinary way then).
    Part part(RendererHandle r, const Copy& copy);
    // Frees the parts no draw asked for since the last call; true when any was freed.
    bool endFrame();
    void forget(TextureHandle texture);
    void clear();

private:
    struct Entry {
        Copy copy;
        Part part;
        ScaledTexture texture;
        bool used = true;
    };
    std::vector<Entry> entries_;
};

}  // namespace eng
