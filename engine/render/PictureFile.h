#pragma once
// Engine-internal: picture files decoded into SDL surfaces.
#include <SDL.h>

#include <string>

#include "engine/render/RenderTypes.h"

namespace eng {

// A decoded picture file: a surface the caller owns, and its trim.
struct DecodedPicture {
    SDL_Surface* surface = nullptr;
    PictureTrim trim;
};

// The "Trim" chunk of PNG bytes; no trim when absent, malformed or not fitting the
// picture's own size.
PictureTrim readPictureTrim(const unsigned char* bytes, size_t size);

// Decodes encoded picture bytes (any format SDL_image reads). Safe on any thread.
DecodedPicture decodePicture(const unsigned char* bytes, size_t size);
DecodedPicture decodePictureFile(const std::string& path);

// The picture at its logical size as RGBA32, cut margins transparent again (tools,
// tests, comparisons with uncut pictures). Caller frees; null when unreadable.
SDL_Surface* loadUncutPicture(const std::string& path);

}  // namespace eng
