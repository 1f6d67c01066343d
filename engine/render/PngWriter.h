#pragma once
// Engine-internal: writes SDL surfaces.
#include <SDL.h>

#include <string>

namespace eng {

// Writes a frame as an 8-bit RGB PNG at zlib's fastest level: screenshots are written
// often (every replay step that takes one) and read rarely, so speed beats size.
// Accepts ARGB8888 surfaces (what Renderer::readPixels gives). False when the file
// could not be written completely.
bool writeFramePng(const SDL_Surface* frame, const std::string& path);

}  // namespace eng
