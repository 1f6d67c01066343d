#include "engine/render/Texture.h"

#include <SDL_image.h>

#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace eng {

Texture* Texture::create(SDL_Texture* tex) {
    if (!tex) return nullptr;
    auto* t = new Texture();
    t->tex_ = tex;
    SDL_QueryTexture(tex, nullptr, nullptr, &t->w_, &t->h_);
    t->autorelease();
    return t;
}

Texture* Texture::createFromSurface(SDL_Surface* surface) {
    if (!surface || !Renderer::shared().sdl()) return nullptr;
    Texture* t = create(SDL_CreateTextureFromSurface(Renderer::shared().sdl(), surface));
    if (t) t->opaque_ = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette;
    return t;
}

Texture::~Texture() {
    if (tex_) SDL_DestroyTexture(tex_);
}

TextureCache& TextureCache::shared() {
    static TextureCache* c = new TextureCache();
    return *c;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture* t = find(name)) return t;
    std::string path = FileUtils::shared().fullPathFor(name);
    if (path.empty()) {
        AssetAudit::noteMissing("picture", name);
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        AssetAudit::noteMissing("picture", name);
        return nullptr;
    }
    Texture* t = Texture::createFromSurface(s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    t->retain();
    textures_[name] = t;
    return t;
}

Texture* TextureCache::addImageData(const std::string& key, const void* data, size_t size) {
    if (key.empty() || !data || size == 0) return nullptr;
    if (Texture* t = find(key)) return t;
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!s) return nullptr;
    Texture* t = Texture::createFromSurface(s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    t->retain();
    textures_[key] = t;
    return t;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture* t = it->second;
        // One reference is ours; a texture still in the release pool is still in use.
        if (t->referenceCount() == 1 && !ReleasePool::shared().contains(t)) {
            t->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    for (auto& [n, t] : textures_) t->release();
    textures_.clear();
}

}  // namespace eng
