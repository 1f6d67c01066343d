/*
 * Finds font files, opens faces, caches what SDL_ttf renders and measures, and converts between
 * UTF-8 and code points for layout. A name goes through cachedLookup() to a path, open() turns
 * path and pixel size into a face, and renderRun() and measure() work on that face. Failures are
 * cached like successes, so a missing font is not searched for or opened again by each label that
 * asks.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
constexpr size_t kMaxRuns = 4096;
constexpr const char* kLiberationDir = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kSystemCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string lookup(const std::string& name) {
    if (name.empty()) return {};
    auto& fu = FileUtils::shared();
    std::string p = fu.fullPathFor(name);
    // A bare name gets a second try under fonts/; one with a slash is taken as a path already.
    if (p.empty() && name.find('/') == std::string::npos) p = fu.fullPathFor("fonts/" + name);
    return p;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

FontLibrary& FontLibrary::shared() {
    // Allocated and not deleted, so no destructor runs at exit and the faces handed out stay
    // usable until the process ends.
    static FontLibrary* f = new FontLibrary();
    return *f;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) TTF_Init();
}

// Labels resolve their face on every layout: remember answers per resource setup.
std::string FontLibrary::cachedLookup(const std::string& kind, const std::string& name) {
    auto& fu = FileUtils::shared();
    // The separator keeps the joined parts from running together, and the kind keeps a system font
    // and a file of the same name from sharing an answer.
    std::string key = kind + '\x1f' + name + '\x1f' + fu.resourceRoot() + '\x1f' + std::to_string(fu.searchPaths().size());
    if (auto it = paths_.find(key); it != paths_.end()) return it->second;
    std::string p = kind == "system" ? resolveSystemFont(name) : lookup(name);
    paths_[key] = p;
    return p;
}

std::string FontLibrary::systemFontPath(const std::string& name) { return cachedLookup("system", name); }

std::string FontLibrary::resolveSystemFont(const std::string& name) {
    if (std::string p = lookup(name); !p.empty()) return p;
    // A name with a dot is taken to carry its extension already.
    if (!name.empty() && name.find('.') == std::string::npos)
        if (std::string p = lookup(name + ".ttf"); !p.empty()) return p;
    // Bold or italic system faces ("Arial-BoldItalicMT") map onto the matching Liberation face.
    std::string l = lower(name);
    bool bold = l.find("bold") != std::string::npos, italic = l.find("italic") != std::string::npos;
    if (bold || italic) {
        std::string face = std::string(kLiberationDir) + "LiberationSans-" + (bold ? "Bold" : "") +
                           (italic ? "Italic" : "") + ".ttf";
        if (FileUtils::shared().isFile(face)) return face;
    }
    if (std::string p = lookup("system.ttf"); !p.empty()) return p;
    std::string sys = std::string(kLiberationDir) + "LiberationSans-Regular.ttf";
    if (FileUtils::shared().isFile(sys)) return sys;
    for (const char* alt : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kSystemCjk})
        if (FileUtils::shared().isFile(alt)) return alt;
    // Reached when even the installed faces are absent. cachedLookup() stores the empty answer, so
    // this is noted once per cache key.
    AssetAudit::noteMissing("font", name.empty() ? "system.ttf" : name);
    return {};
}

std::string FontLibrary::fontFilePath(const std::string& file) {
    std::string p = cachedLookup("file", file);
    if (p.empty()) AssetAudit::noteMissing("font", file);
    return p;
}

std::string FontLibrary::fallbackPath() {
    if (!fallbackResolved_) {
        // Set before the search, so an empty result counts as an answer too and the disk is not
        // searched again.
        fallbackResolved_ = true;
        fallbackPath_ = lookup("NotoSansCJK-Regular.ttc");
        if (fallbackPath_.empty() && FileUtils::shared().isFile(kSystemCjk)) fallbackPath_ = kSystemCjk;
    }
    return fallbackPath_;
}

TTF_Font* FontLibrary::open(const std::string& path, int px) {
    if (path.empty()) return nullptr;
    // Raised before the key is made, so sizes of 0 and below share the entry of size 1.
    px = std::max(1, px);
    auto key = std::make_pair(path, px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Collections: face 0 (the CJK collection's first face covers every ideograph it ships).
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), px, 0);
    fonts_[key] = f;  // failures are remembered too
    return f;
}

TTF_Font* FontLibrary::fallback(int px) { return open(fallbackPath(), px); }

SDL_Surface* FontLibrary::renderRun(TTF_Font* font, const std::string& utf8) {
    if (!font || utf8.empty()) return nullptr;
    // The key begins with the bytes of the face pointer, which stands for file and size together.
    // That holds as long as opened faces stay open in fonts_; closing one could let its address,
    // and so its cached runs, pass to another face.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += utf8;
    if (auto it = runs_.find(key); it != runs_.end()) return it->second;
    // The whole cache goes at once, freeing surfaces handed out earlier, so a caller has to finish
    // with one run before asking for the next.
    if (runs_.size() >= kMaxRuns) clearRuns();
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    // Label takes alpha from the top byte of 32-bit pixels, so any other format is converted. If
    // the conversion fails, null is cached.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    runs_[key] = s;
    return s;
}

int FontLibrary::measure(TTF_Font* font, const std::string& utf8) {
    if (!font || utf8.empty()) return 0;
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += utf8;
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    // Widths take little memory, so eight times as many are kept as runs: 32768.
    if (widths_.size() >= kMaxRuns * 8) widths_.clear();
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) w = 0;
    widths_[key] = w;
    return w;
}

void FontLibrary::clearRuns() {
    for (auto& [k, s] : runs_)
        if (s) SDL_FreeSurface(s);
    runs_.clear();
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        // The lead byte tells how many continuation bytes follow, and its low bits start the
        // value. E2 82 AC starts at 2, becomes 0x82 and then 0x20AC.
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // A cut or broken sequence yields one U+FFFD and advances a single byte, so a good
        // character right after it is still read: E2 41 gives U+FFFD and then A.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp > 0x10FFFF ? 0xFFFD : cp);
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(const std::vector<uint32_t>& cps, size_t from, size_t to) {
    std::string s;
    // The second bound lets `to` lie past the end; a `from` at or past the end gives an empty
    // string.
    for (size_t i = from; i < to && i < cps.size(); ++i) {
        uint32_t c = cps[i];
        if (c < 0x80) s += static_cast<char>(c);
        else if (c < 0x800) { s += static_cast<char>(0xC0 | (c >> 6)); s += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

}  // namespace eng
