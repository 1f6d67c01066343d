#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture;

// A picture stretched to any size by its nine parts: the corners keep their size, the
// edges stretch along one axis, the centre along both. Insets are in picture pixels
// (x, y from the top left, the rectangle of the centre part); without them a third of
// the picture on each side is taken as the corners.
class NineSlice : public Node {
public:
    static NineSlice* create(const std::string& file);
    static NineSlice* create(const std::string& file, const Rect& capInsets);
    static NineSlice* createWithTexture(Texture* tex);
    ~NineSlice() override;

    void setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_.get(); }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    // Picture size (the content size it had before any stretching).
    Size getOriginalSize() const;
    void setPreferredSize(const Size& s) { setContentSize(s); }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    NineSlice();

private:
    RefPtr<Texture> texture_;
    Rect insets_;
    bool customInsets_ = false;
};

}  // namespace eng
