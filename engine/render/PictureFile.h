#pragma once
#include <SDL.h>

#include <string>

namespace eng {

// Where the stored pixels of a picture sit in its logical (uncut) picture. The asset
// pipeline cuts transparent margins away and records this in a PNG text chunk "Trim".
struct PictureTrim {
    int logicalW = 0, logicalH = 0;
    SDL_Rect stored{0, 0, 0, 0};  // origin top left, in logical pixels
    bool trimmed() const { return logicalW > 0; }
};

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
