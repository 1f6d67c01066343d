#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture;

class Sprite : public Node {
public:
    // An empty sprite (no picture) when the file is missing: the screen goes on.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rectInPixels);
    static Sprite* createWithTexture(Texture* tex);
    static Sprite* createWithTexture(Texture* tex, const Rect& rectInPixels);
    static Sprite* create();
    ~Sprite() override;

    void setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_.get(); }
    // Part of the texture to show (pixels, origin top left as in the file).
    void setTextureRect(const Rect& r);
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    const std::string& getFileName() const { return file_; }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    Sprite();

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    std::string file_;
};

}  // namespace eng
