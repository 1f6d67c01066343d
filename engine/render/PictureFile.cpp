/*
 * Turns encoded picture bytes into SDL surfaces and finds out which transparent margins were cut
 * off beforehand. A file is read whole into memory, then SDL_image decodes the pixels while a
 * separate walk over the PNG chunks looks for the trim record. loadUncutPicture joins the two by
 * copying the stored pixels to their place on a transparent canvas. Failures show as a null
 * surface or an untrimmed result.
 */
#include "engine/render/PictureFile.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace eng {

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

PictureTrim readPictureTrim(const unsigned char* bytes, size_t size) {
    PictureTrim none;
    // 33 bytes are the signature (8) plus a complete IHDR chunk (25), so the width at 16 and the
    // height at 20 can be read.
    if (!bytes || size < 33 || std::memcmp(bytes, kPngSignature, 8) != 0) return none;
    const uint32_t storedW = be32(bytes + 16), storedH = be32(bytes + 20);  // IHDR comes first
    size_t pos = 8;
    while (pos + 12 <= size) {
        const uint32_t len = be32(bytes + pos);
        // Compared by subtraction, because pos + 12 + len could wrap where size_t has 32 bits; the
        // loop condition keeps the right side from going below zero.
        if (len > size - pos - 12) return none;
        const char* kind = reinterpret_cast<const char*>(bytes + pos + 4);
        if (std::memcmp(kind, "IDAT", 4) == 0) return none;  // text after the pixels is not ours
        if (std::memcmp(kind, "tEXt", 4) == 0 && len > 5 && std::memcmp(bytes + pos + 8, "Trim\0", 5) == 0) {
            std::istringstream in(std::string(reinterpret_cast<const char*>(bytes + pos + 13), len - 5));
            PictureTrim t;
            PixelRect& r = t.stored;
            if (!(in >> t.logicalW >> t.logicalH >> r.x >> r.y >> r.w >> r.h)) return none;
            // The text "100 80 10 5 60 40" fits a PNG of 60 x 40: 10 + 60 is within 100 and 5 + 40
            // within 80.
            const bool fits = r.w == static_cast<int>(storedW) && r.h == static_cast<int>(storedH) && r.x >= 0 &&
                              r.y >= 0 && r.x + r.w <= t.logicalW && r.y + r.h <= t.logicalH;
            return fits ? t : none;
        }
        pos += 12 + len;
    }
    return none;
}

DecodedPicture decodePicture(const unsigned char* bytes, size_t size) {
    DecodedPicture d;
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) return d;
    // The final 1 makes SDL_image close the stream, also when decoding fails.
    d.surface = IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    if (d.surface) d.trim = readPictureTrim(bytes, size);
    return d;
}

DecodedPicture decodePictureFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::vector<unsigned char> bytes;
    unsigned char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return decodePicture(bytes.data(), bytes.size());
}

SDL_Surface* loadUncutPicture(const std::string& path) {
    DecodedPicture d = decodePictureFile(path);
    if (!d.surface) return nullptr;
    const int w = d.trim.trimmed() ? d.trim.logicalW : d.surface->w;
    const int h = d.trim.trimmed() ? d.trim.logicalH : d.surface->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (out) {
        SDL_FillRect(out, nullptr, 0);
        // Blending would mix the colours of translucent pixels with the empty canvas; NONE copies
        // colour and alpha unchanged.
        SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
        SDL_Rect at = d.trim.trimmed() ? SDL_Rect{d.trim.stored.x, d.trim.stored.y, d.trim.stored.w, d.trim.stored.h}
                                        : SDL_Rect{0, 0, w, h};
        SDL_BlitSurface(d.surface, nullptr, out, &at);
    }
    SDL_FreeSurface(d.surface);
    return out;
}

}  // namespace eng
