#pragma once
#include <string>

#include "engine/render/NineSlice.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// A push button with normal, pressed and disabled pictures (each may be empty: the
// normal picture stands in), optional nine-slice stretching and an optional title.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    ~Button() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    // With nine-slice on the size is free; otherwise it follows the normal picture.
    void setContentSize(const Size& s) override;

    // Zoom while pressed. Unless set, a button without a pressed picture zooms as its feedback.
    void setPressedActionEnabled(bool on) { zoomSetting_ = on ? 1 : 0; }
    bool isPressedActionEnabled() const { return zoomSetting_ < 0 ? pressed_ == nullptr : zoomSetting_ == 1; }
    void setZoomScale(float extra) { zoomScale_ = extra; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& name);  // a file name ending in .ttf/.otf is a TrueType face
    void setTitleFontSize(float size);
    void setTitleColor(Color3B c);
    Label* getTitleRenderer() const { return title_; }
    std::string displayedText() const override { return getTitleText(); }

    void visit(Renderer& r, const VisitState& parent) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    Button();

private:
    void onPressStateChanged() override;
    void refreshSize();
    void placeTitle();
    NineSlice* current() const;

    RefPtr<NineSlice> normal_;
    RefPtr<NineSlice> pressed_;
    RefPtr<NineSlice> disabled_;
    Rect insets_;
    bool customInsets_ = false;
    bool scale9_ = false;
    bool customSize_ = false;
    Size requested_;
    int zoomSetting_ = -1;
    float zoomScale_ = 0.1f;
    Label* title_ = nullptr;
    std::string titleFont_;
    float titleSize_ = 24.f;
};

}  // namespace eng::ui
