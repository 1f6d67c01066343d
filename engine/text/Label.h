#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {

class Texture;
struct FontFace;  // an open face of the engine's font library

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text in a system or TrueType font. Glyphs the font lacks come from the CJK fallback
// face. With a fixed width the text wraps: between words for alphabetic scripts,
// between characters for CJK, never starting a line with closing punctuation.
// Rendered at the screen's pixel density, drawn at design size.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       Size dimensions = Size(0, 0),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size dimensions = Size(0, 0), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::string displayedText() const override { return text_; }

    void setSystemFontName(const std::string& name);
    void setTTFFont(const std::string& file);
    void setFontSize(float size);
    float getFontSize() const { return size_; }

    void setTextColor(Color4B c) { textColor_ = c; }
    Color4B getTextColor() const { return textColor_; }
    void enableShadow(Color4B color = {0, 0, 0, 128}, Size offset = Size(2, -2), int blurRadius = 0);
    void disableShadow();
    bool isShadowEnabled() const { return shadow_; }

    // Extra space between letters in design units (negative tightens).
    void setAdditionalKerning(float k);
    float getAdditionalKerning() const { return kerning_; }
    // The tightest extra space (design units) at which any two glyphs of `sample`, in this
    // label's face and size, drawn side by side keep at least a pixel between their ink.
    float tightestKerningKeepingGlyphsApart(const std::string& sample) const;
    // Extra space between lines in design units.
    void setLineSpacing(float s);

    // Width 0: one line per "\n"; height 0: as tall as the text.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, dims_.height); }
    Size getDimensions() const { return dims_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }

    // Layout results, for checks: the text of each line, and codepoints no face provides.
    std::vector<std::string> getLines() const;
    int missingGlyphCount() const { return missing_; }
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    Label();
    ~Label() override;

private:
    struct Line {
        size_t from = 0, to = 0;  // codepoint range
        int width = 0;            // pixels
    };
    static Label* make(const std::string& text, const std::string& font, bool ttf, float size, Size dims,
                       TextHAlignment h, TextVAlignment v);
    void relayout();
    void renderTexture();
    float pixelScale() const;
    int measure(size_t from, size_t to) const;
    FontFace* fontOf(size_t i) const;

    std::string text_;
    std::string fontName_;
    bool ttf_ = false;
    float size_ = 12.f;
    Size dims_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 128};
    Size shadowOffset_{2, -2};
    int shadowBlur_ = 0;
    float kerning_ = 0.f;
    float lineSpacing_ = 0.f;

    // Layout state (pixels at scale_).
    float scale_ = 1.f;
    FontFace* main_ = nullptr;
    FontFace* fallback_ = nullptr;
    std::vector<uint32_t> cps_;
    std::vector<uint8_t> useFallback_;
    std::vector<Line> lines_;
    int lineHeight_ = 0, ascent_ = 0;
    int pixelW_ = 0, pixelH_ = 0;
    int missing_ = 0;

    bool textureDirty_ = true;
    RefPtr<Texture> texture_;
    RefPtr<Texture> shadowTexture_;
    int shadowPad_ = 0;
};

}  // namespace eng
