#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Texture : public Ref {
public:
    // Takes ownership of the SDL texture.
    static Texture* create(SDL_Texture* tex);
    static Texture* createFromSurface(SDL_Surface* surface);
    ~Texture() override;
    SDL_Texture* sdl() const { return tex_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
    // No alpha channel (a JPEG photo): drawn fully opaque it needs no blending, which
    // the software renderer does four times faster.
    bool isOpaque() const { return opaque_; }

private:
    Texture() = default;
    SDL_Texture* tex_ = nullptr;
    int w_ = 0, h_ = 0;
    bool opaque_ = false;
};

// Pictures by bare file name, loaded once through the search paths.
class TextureCache {
public:
    static TextureCache& shared();
    // nullptr (and an entry in the asset audit) when the picture is missing or unreadable.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;
    // A picture decoded from encoded file bytes (embedded textures), cached under `key`.
    Texture* addImageData(const std::string& key, const void* data, size_t size);
    // Drops every texture no sprite uses any more.
    void removeUnusedTextures();
    void removeAll();
    size_t count() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Texture*> textures_;
};

}  // namespace eng
