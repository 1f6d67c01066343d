#pragma once
// Engine-internal: faces and rendered runs of SDL_ttf.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Font files by name, open faces by (file, pixel size), and one cache of rendered
// runs (white glyphs with alpha) shared by every label.
class FontLibrary {
public:
    static FontLibrary& shared();

    // A system font: the named file if the search paths have it, else "fonts/system.ttf",
    // else the installed Liberation Sans. "" only when no font exists at all.
    std::string systemFontPath(const std::string& name);
    // A TrueType file through the search paths ("" and an audit entry when missing).
    std::string fontFilePath(const std::string& file);
    // The CJK face that fills in glyphs the chosen font lacks.
    std::string fallbackPath();

    TTF_Font* open(const std::string& path, int pixelSize);
    TTF_Font* fallback(int pixelSize);
    bool isOpen(const std::string& path, int pixelSize) const { return fonts_.count({path, pixelSize}) > 0; }

    // Rendered run, owned by the cache: valid until the next call that renders.
    SDL_Surface* renderRun(TTF_Font* font, const std::string& utf8);
    // Width in pixels as shaped by the font.
    int measure(TTF_Font* font, const std::string& utf8);

    void clearRuns();

private:
    FontLibrary();
    std::string resolveSystemFont(const std::string& name);
    std::string cachedLookup(const std::string& kind, const std::string& name);
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, std::string> paths_;
    std::unordered_map<std::string, SDL_Surface*> runs_;
    std::unordered_map<std::string, int> widths_;
    std::string fallbackPath_;
    bool fallbackResolved_ = false;
};

// A label's face handle is the SDL_ttf face itself.
struct FontFace;
inline TTF_Font* ttfFont(FontFace* f) { return reinterpret_cast<TTF_Font*>(f); }
inline FontFace* fontFace(TTF_Font* f) { return reinterpret_cast<FontFace*>(f); }

// UTF-8 helpers for layout.
std::vector<uint32_t> decodeUtf8(const std::string& s);
std::string encodeUtf8(const std::vector<uint32_t>& cps, size_t from, size_t to);

}  // namespace eng
