/*
 * Lays out a string into lines and draws it as a white bitmap tinted at draw time. relayout()
 * picks the faces, decodes the text into cps_, marks the code points that need the fallback face,
 * breaks lines and sets the content size. renderTexture() composes the glyph runs into one alpha
 * buffer, plus a blurred copy for a shadow. Setters that affect metrics lay out at once; those
 * that just move or decorate pixels set textureDirty_, and draw() rebuilds. Line widths,
 * lineHeight_ and pixelW_ are in pixels, dims_ and spacings in label units; scale_ converts.
 */
#include "engine/text/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/LineBreak.h"

namespace eng {

namespace {

// Merges a surface's alpha into the buffer, clipping at the buffer's edges. The top byte of each
// 32-bit pixel is read as alpha, which relies on renderRun() delivering ARGB8888. A null surface,
// as from a failed render, adds nothing.
void blitAlpha(std::vector<uint8_t>& buf, int bw, int bh, SDL_Surface* s, int x, int y) {
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= bh) continue;
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= bw) continue;
            uint8_t a = static_cast<uint8_t>(row[sx] >> 24);
            uint8_t& d = buf[static_cast<size_t>(dy) * bw + dx];
            // The larger alpha wins instead of the sum, so overlapping glyphs neither overflow a
            // byte nor wipe each other out.
            if (a > d) d = a;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// One horizontal and one vertical box pass.
void boxBlur(std::vector<uint8_t>& buf, int w, int h, int r) {
    if (r <= 0) return;
    std::vector<uint8_t> tmp(buf.size());
    // Each pass slides a window of 2r + 1 samples, adding the one that enters and dropping the one
    // that leaves, so no window is summed anew. Samples beyond the edge count as zero. With r = 1
    // the row 0 0 255 0 0 becomes 0 85 85 85 0.
    int span = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        int sum = 0;
        for (int x = -r; x <= r; ++x) sum += (x >= 0 && x < w) ? buf[static_cast<size_t>(y) * w + x] : 0;
        for (int x = 0; x < w; ++x) {
            tmp[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sum / span);
            int out = x - r, in = x + r + 1;
            if (out >= 0) sum -= buf[static_cast<size_t>(y) * w + out];
            if (in < w) sum += buf[static_cast<size_t>(y) * w + in];
        }
    }
    // The columns are read from tmp and written back to buf. Neither pass can work in place,
    // because the window still has to subtract source values at positions already written.
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int y = -r; y <= r; ++y) sum += (y >= 0 && y < h) ? tmp[static_cast<size_t>(y) * w + x] : 0;
        for (int y = 0; y < h; ++y) {
            buf[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sum / span);
            int out = y - r, in = y + r + 1;
            if (out >= 0) sum -= tmp[static_cast<size_t>(out) * w + x];
            if (in < h) sum += tmp[static_cast<size_t>(in) * w + x];
        }
    }
}

Texture* textureFromAlpha(const std::vector<uint8_t>& buf, int w, int h) {
    if (w <= 0 || h <= 0 || !Renderer::shared().isReady()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        // Transparent pixels are white too, so filtering at glyph edges brings in no dark fringe
        // and the draw colour alone sets the tint.
        for (int x = 0; x < w; ++x) row[x] = (static_cast<Uint32>(buf[static_cast<size_t>(y) * w + x]) << 24) | 0xFFFFFFu;
    }
    Texture* t = textureFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

Label::Label() { anchor_ = {0.5f, 0.5f}; }

Label::~Label() = default;

Label* Label::create() { return makeAuto<Label>(); }

Label* Label::make(const std::string& text, const std::string& font, bool ttf, float size, Size dims,
                   TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    l->text_ = text;
    l->fontName_ = font;
    l->ttf_ = ttf;
    l->size_ = size;
    l->dims_ = dims;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->relayout();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size, Size dims,
                                   TextHAlignment h, TextVAlignment v) {
    return make(text, font, false, size, dims, h, v);
}

Label* Label::createWithTTF(const std::string& text, const std::string& file, float size, Size dims,
                            TextHAlignment h, TextVAlignment v) {
    return make(text, file, true, size, dims, h, v);
}

void Label::setString(const std::string& text) {
    // An unchanged text keeps its layout and texture.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    fontName_ = name;
    ttf_ = false;
    relayout();
}

void Label::setTTFFont(const std::string& file) {
    fontName_ = file;
    ttf_ = true;
    relayout();
}

void Label::setFontSize(float size) {
    size_ = size;
    relayout();
}

void Label::enableShadow(Color4B color, Size offset, int blur) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = std::max(0, blur);
    // A shadow leaves line breaks and content size alone, so redoing the bitmaps is enough.
    textureDirty_ = true;
}

void Label::disableShadow() {
    shadow_ = false;
    textureDirty_ = true;
}

void Label::setAdditionalKerning(float k) {
    kerning_ = k;
    relayout();
}

// The gap between two neighbours is kerning + the left advance - the left maxX + the right minX.
// Taking the worst of each side over the sample and asking for one pixel gives the result, which
// may be negative. With advance 20, maxX 18 and minX 1 it is 1 - 2 - 1 = -2 pixels, or -1 unit at
// scale 2.
float Label::tightestKerningKeepingGlyphsApart(const std::string& sample) const {
    TTF_Font* face = ttfFont(main_);
    if (!face) return 0.f;
    // Pixels the ink of a left glyph reaches past its advance, and of a right glyph before its origin.
    int rightOverhang = INT_MIN, leftOverhang = INT_MIN;
    for (uint32_t c : decodeUtf8(sample)) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (isLineSpace(c) || !TTF_GlyphIsProvided32(face, c) ||
            TTF_GlyphMetrics32(face, c, &minX, &maxX, &minY, &maxY, &advance) != 0)
            continue;
        rightOverhang = std::max(rightOverhang, maxX - advance);
        leftOverhang = std::max(leftOverhang, -minX);
    }
    // No glyph of the sample could be measured in the main face, and the sum below would overflow
    // on INT_MIN.
    if (rightOverhang == INT_MIN) return 0.f;
    return static_cast<float>(1 + rightOverhang + leftOverhang) / scale_;
}

void Label::setLineSpacing(float s) {
    lineSpacing_ = s;
    relayout();
}

void Label::setDimensions(float w, float h) {
    // Negative sizes become 0, which relayout() takes as unset: that side then follows the text.
    dims_ = {std::max(0.f, w), std::max(0.f, h)};
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    textureDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    textureDirty_ = true;
}

float Label::pixelScale() const {
    Renderer& r = Renderer::shared();
    // Until the renderer is ready, layout assumes one pixel per unit; draw() lays out again when
    // the real scale differs.
    if (!r.isReady()) return 1.f;
    float s = r.scale();
    return s > 0.f ? s : 1.f;
}

FontFace* Label::fontOf(size_t i) const { return useFallback_[i] ? fallback_ : main_; }

int Label::measure(size_t from, size_t to) const {
    if (from >= to || !main_) return 0;
    auto& lib = FontLibrary::shared();
    // Widths are summed over stretches that share a face, as each font can shape its own glyphs
    // alone. Kerning counts between neighbours and not after the last: three code points at
    // kerning 2 and scale 1.5 add 2 * 3 = 6 pixels. Strongly negative kerning is held at a width
    // of 0.
    int w = 0;
    size_t runStart = from;
    for (size_t i = from + 1; i <= to; ++i) {
        if (i == to || useFallback_[i] != useFallback_[runStart]) {
            w += lib.measure(ttfFont(fontOf(runStart)), encodeUtf8(cps_, runStart, i));
            runStart = i;
        }
    }
    float spacing = kerning_ * scale_ * static_cast<float>(to - from - 1);
    return std::max(0, static_cast<int>(std::lround(w + spacing)));
}

void Label::relayout() {
    scale_ = pixelScale();
    auto& lib = FontLibrary::shared();
    std::string path = ttf_ ? lib.fontFilePath(fontName_) : lib.systemFontPath(fontName_);
    if (path.empty() && ttf_) path = lib.systemFontPath("");  // a missing face still shows the text
    int px = std::max(1, static_cast<int>(std::lround(size_ * scale_)));
    TTF_Font* mainFont = lib.open(path, px);
    // The CJK fallback face costs about a megabyte per size: opened only for text that
    // needs it.
    TTF_Font* fallbackFont = mainFont ? nullptr : lib.fallback(px);
    if (!mainFont) mainFont = fallbackFont;

    cps_.clear();
    // Carriage returns are dropped and tabs become single spaces, so positions in cps_ need not
    // match those in text_. useFallback_ and lines_ index cps_.
    for (uint32_t c : decodeUtf8(text_))
        if (c != '\r') cps_.push_back(c == '\t' ? ' ' : c);
    useFallback_.assign(cps_.size(), 0);
    missing_ = 0;
    bool anyFallback = false;
    for (size_t i = 0; i < cps_.size(); ++i) {
        uint32_t c = cps_[i];
        // Control characters, newline among them, and line spaces are skipped so that they neither
        // count as missing nor cause the fallback face to be opened.
        if (c < 0x20 || isLineSpace(c) || !mainFont) continue;
        if (TTF_GlyphIsProvided32(mainFont, c)) continue;
        if (!fallbackFont) fallbackFont = lib.fallback(px);
        // When the main face failed to open, both pointers are the same face, and a glyph it lacks
        // goes straight to the missing count.
        if (fallbackFont && fallbackFont != mainFont && TTF_GlyphIsProvided32(fallbackFont, c)) {
            useFallback_[i] = 1;
            anyFallback = true;
        } else {
            ++missing_;
        }
    }
    main_ = fontFace(mainFont);
    fallback_ = fontFace(fallbackFont);
    lineHeight_ = mainFont ? TTF_FontLineSkip(mainFont) : 0;
    ascent_ = mainFont ? TTF_FontAscent(mainFont) : 0;
    // The larger metrics apply just when some glyph uses the fallback face; other text keeps its
    // own line height.
    if (anyFallback) {
        lineHeight_ = std::max(lineHeight_, TTF_FontLineSkip(fallbackFont));
        ascent_ = std::max(ascent_, TTF_FontAscent(fallbackFont));
    }

    lines_.clear();
    if (!cps_.empty()) {
        // With no width set the limit is infinite, so width forces no break.
        const float maxW = dims_.width > 0 ? std::round(dims_.width * scale_) : std::numeric_limits<float>::infinity();
        std::vector<float> advance(cps_.size(), 0.f);
        const float spacing = kerning_ * scale_;
        for (size_t i = 0; i < cps_.size(); ++i)
            if (cps_[i] != '\n')
                advance[i] = static_cast<float>(lib.measure(ttfFont(fontOf(i)), encodeUtf8(cps_, i, i + 1))) + spacing;
        // Breaks are chosen from advances taken one code point at a time. Each finished line is
        // then measured as whole runs, which takes in what the font does between glyphs and leaves
        // out the spacing after the last one.
        for (const BrokenLine& l : breakLines(cps_, advance, maxW)) lines_.push_back({l.from, l.to, measure(l.from, l.to)});
    }
    int widest = 0;
    for (auto& l : lines_) widest = std::max(widest, l.width);
    int gap = static_cast<int>(std::lround(lineSpacing_ * scale_));
    // Gaps fall between lines: three lines of 40 with a gap of 5 make 130. renderTexture() repeats
    // this sum for vertical alignment, so the two have to stay alike.
    int textH = lines_.empty() ? 0 : static_cast<int>(lines_.size()) * lineHeight_ + (static_cast<int>(lines_.size()) - 1) * gap;
    float w = dims_.width > 0 ? dims_.width : widest / scale_;
    float h = dims_.height > 0 ? dims_.height : textH / scale_;
    // Bounded: an absurd box must not allocate without limit.
    constexpr float kMaxPixels = 8192.f;
    pixelW_ = static_cast<int>(std::lround(std::min(w * scale_, kMaxPixels)));
    pixelH_ = static_cast<int>(std::lround(std::min(h * scale_, kMaxPixels)));
    setContentSize({w, h});
    textureDirty_ = true;
}

std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(encodeUtf8(cps_, l.from, l.to));
    return out;
}

void Label::renderTexture() {
    // Cleared up front, so a label that yields no bitmap is not tried again each frame, but when
    // something next marks it dirty.
    textureDirty_ = false;
    texture_ = nullptr;
    shadowTexture_ = nullptr;
    if (pixelW_ <= 0 || pixelH_ <= 0 || lines_.empty() || !main_) return;

    std::vector<uint8_t> buf(static_cast<size_t>(pixelW_) * pixelH_, 0);
    auto& lib = FontLibrary::shared();
    int gap = static_cast<int>(std::lround(lineSpacing_ * scale_));
    int textH = static_cast<int>(lines_.size()) * lineHeight_ + (static_cast<int>(lines_.size()) - 1) * gap;
    int y0 = 0;
    // Text taller than its box gives a negative y0, and blitAlpha() clips what sticks out: 130
    // pixels centred in 100 start at -15 and lose 15 at either end.
    if (vAlign_ == TextVAlignment::CENTER) y0 = (pixelH_ - textH) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM) y0 = pixelH_ - textH;
    float spacing = kerning_ * scale_;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        int top = y0 + static_cast<int>(li) * (lineHeight_ + gap);
        int x0 = 0;
        if (hAlign_ == TextHAlignment::CENTER) x0 = (pixelW_ - line.width) / 2;
        else if (hAlign_ == TextHAlignment::RIGHT) x0 = pixelW_ - line.width;
        float pen = static_cast<float>(x0);
        size_t runStart = line.from;
        // i goes one past the last code point to flush the final run; testing line.to first keeps
        // useFallback_ from being read there. An empty line skips the loop.
        for (size_t i = line.from + 1; i <= line.to; ++i) {
            if (i != line.to && useFallback_[i] == useFallback_[runStart]) continue;
            TTF_Font* f = ttfFont(fontOf(runStart));
            // A rendered run has its baseline at its own face's ascent, so the difference puts
            // both faces on one baseline: with ascent_ 40 and a face ascent of 32, the run starts
            // 8 pixels lower.
            int y = top + ascent_ - TTF_FontAscent(f);
            // Without kerning a run is drawn in one piece, which keeps the font's own shaping
            // between glyphs.
            if (spacing == 0.f) {
                std::string run = encodeUtf8(cps_, runStart, i);
                blitAlpha(buf, pixelW_, pixelH_, lib.renderRun(f, run), static_cast<int>(std::lround(pen)), y);
                pen += static_cast<float>(lib.measure(f, run));
            } else {
                for (size_t k = runStart; k < i; ++k) {
                    // A glyph starts where the text before it in the run ends, plus one spacing
                    // for each code point since the line began. pen leaves the spacing out, so it
                    // is not counted twice when the line changes face.
                    float x = pen + static_cast<float>(lib.measure(f, encodeUtf8(cps_, runStart, k))) +
                              spacing * static_cast<float>(k - line.from);
                    if (!isLineSpace(cps_[k]))
                        blitAlpha(buf, pixelW_, pixelH_, lib.renderRun(f, encodeUtf8(cps_, k, k + 1)),
                                  static_cast<int>(std::lround(x)), y);
                }
                pen += static_cast<float>(lib.measure(f, encodeUtf8(cps_, runStart, i)));
            }
            runStart = i;
        }
    }
    texture_ = textureFromAlpha(buf, pixelW_, pixelH_);
    if (shadow_) {
        int r = static_cast<int>(std::lround(shadowBlur_ * scale_));
        shadowPad_ = r;
        // A box pass of radius r carries ink at most r pixels outwards, so a margin of r on each
        // side holds the whole blur.
        int sw = pixelW_ + 2 * r, sh = pixelH_ + 2 * r;
        std::vector<uint8_t> sb(static_cast<size_t>(sw) * sh, 0);
        for (int y = 0; y < pixelH_; ++y)
            std::copy_n(&buf[static_cast<size_t>(y) * pixelW_], pixelW_, &sb[static_cast<size_t>(y + r) * sw + r]);
        boxBlur(sb, sw, sh, r);
        shadowTexture_ = textureFromAlpha(sb, sw, sh);
    }
}

void Label::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    // Glyphs are rasterised for one scale, so a change in the renderer's scale redoes layout and
    // bitmap at the new pixel size.
    if (std::fabs(pixelScale() - scale_) > 1e-4f) relayout();
    if (textureDirty_) renderTexture();
    if (!texture_) return;
    Size texSize{pixelW_ / scale_, pixelH_ / scale_};
    // The texture covers the content box from its top edge down.
    Affine at = world;
    // Rounding to whole pixels, or the size cap, can make the bitmap's height differ from the box.
    // Shifting by the difference along the label's own y axis keeps the tops together: 30.25 units
    // at scale 2 round to 61 pixels, or 30.5 units, so dy is -0.25.
    float dy = contentSize_.height - texSize.height;
    at.tx += at.c * dy;
    at.ty += at.d * dy;
    if (shadow_ && shadowTexture_) {
        float pad = shadowPad_ / scale_;
        Affine s = at;
        // Stepping back by the blur margin lines the unblurred part up with the text before the
        // offset applies: an offset of 2, -2 with a margin of 4 moves the larger bitmap by -2, -6.
        float ox = shadowOffset_.width - pad, oy = shadowOffset_.height - pad;
        s.tx += s.a * ox + s.c * oy;
        s.ty += s.b * ox + s.d * oy;
        Size ss{texSize.width + 2 * pad, texSize.height + 2 * pad};
        uint8_t so = static_cast<uint8_t>((static_cast<unsigned>(opacity) * shadowColor_.a + 127) / 255);
        r.drawTexture(*shadowTexture_, PixelRect{0, 0, shadowTexture_->width(), shadowTexture_->height()}, ss, s,
                      Color3B{shadowColor_.r, shadowColor_.g, shadowColor_.b}, so);
    }
    Color3B c{static_cast<uint8_t>(textColor_.r * color_.r / 255), static_cast<uint8_t>(textColor_.g * color_.g / 255),
              static_cast<uint8_t>(textColor_.b * color_.b / 255)};
    // Adding 127 rounds to the nearest value: 200 * 200 / 255 is 156.86 and gives 157, where plain
    // division would give 156.
    uint8_t o = static_cast<uint8_t>((static_cast<unsigned>(opacity) * textColor_.a + 127) / 255);
    r.drawTexture(*texture_, PixelRect{0, 0, texture_->width(), texture_->height()}, texSize, at, c, o);
}

}  // namespace eng
