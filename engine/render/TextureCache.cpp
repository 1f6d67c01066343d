/*
 * Keeps textures by picture name, loaded on demand or decoded ahead on a queue. decodeAhead names
 * the pictures wanted soon, frameStep turns finished ones into textures, and addImage claims a
 * picture from the queue when a view needs it earlier. A purge is only flagged by purgeUnused and
 * carried out by the next frameStep, before its uploads. The tick stamped on an entry at insertion
 * and by addImage decides which unused textures outlast the purge.
 */
#include <algorithm>

#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DecodeQueue.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Texture.h"

namespace eng {

TextureCache::TextureCache() : queue_(std::make_unique<DecodeQueue>()) {}

TextureCache::~TextureCache() { removeAll(); }

TextureCache& TextureCache::shared() {
    // Not deleted at exit, so no texture is destroyed during static destruction; removeAll() is
    // the way to free them earlier.
    static TextureCache* c = new TextureCache();
    return *c;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

Texture* TextureCache::insert(const std::string& name, const DecodedPicture& picture) {
    Texture* t = textureFromSurface(picture.surface, picture.trim);
    // The surface is freed here whether or not a texture came of it, so callers must not touch it
    // after insert.
    SDL_FreeSurface(picture.surface);
    if (!t) return nullptr;
    textures_[name] = {t, ++tick_};
    return t;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = ++tick_;
        return it->second.texture.get();
    }
    std::string path = FileUtils::shared().fullPathFor(name);
    if (path.empty()) {
        AssetAudit::noteMissing("picture", name);
        return nullptr;
    }
    // A picture being decoded ahead is waited for rather than decoded twice.
    std::optional<DecodedPicture> ahead = queue_->claim(name);
    DecodedPicture d;
    if (ahead) {
        d = *ahead;
    } else {
        d = decodePictureFile(path);
        ++syncDecodes_;
    }
    if (!d.surface) {
        AssetAudit::noteMissing("picture", name);
        return nullptr;
    }
    return insert(name, d);
}

Texture* TextureCache::addImageData(const std::string& key, const void* data, size_t size) {
    if (key.empty() || !data || size == 0) return nullptr;
    // A known key returns its texture without looking at the data and, unlike addImage, without
    // renewing lastUse.
    if (Texture* t = find(key)) return t;
    DecodedPicture d = decodePicture(static_cast<const unsigned char*>(data), size);
    if (!d.surface) return nullptr;
    return insert(key, d);
}

bool TextureCache::isUnused(const Texture* t) const {
    // One reference is ours; a texture still in the release pool is still in use.
    return t->referenceCount() == 1 && !ReleasePool::shared().contains(t);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (isUnused(it->second.texture.get())) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::purgeUnused() { purgePending_ = true; }

void TextureCache::purgeToBudget() {
    std::vector<decltype(textures_)::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (isUnused(it->second.texture.get()) && !ahead_.count(it->first)) unused.push_back(it);
    // Most recently used first, so the budget goes to those and the oldest are dropped.
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastUse > b->second.lastUse; });
    size_t kept = 0;
    for (auto it : unused) {
        // Dropped pictures count as well: with 16 MiB and sizes 10, 8 and 2, the first stays, the
        // second reaches 18 and goes, and so does the third. Erasing from an unordered_map leaves
        // the other collected iterators valid.
        kept += it->second.texture->byteSize();
        if (kept <= unusedBudget_) continue;
        textures_.erase(it);
    }
    queue_->trimWhenIdle();
}

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
    ahead_.clear();
    std::vector<std::string> wanted;
    for (const std::string& n : names) {
        // Empty names and repeats are skipped, so a picture is requested once.
        if (n.empty() || !ahead_.insert(n).second) continue;
        wanted.push_back(n);
    }
    queue_->keepOnly(wanted);
    for (const std::string& n : wanted) {
        if (textures_.count(n) || queue_->has(n)) continue;
        // Missing pictures are reported when a view really asks for them.
        std::string path = FileUtils::shared().fullPathFor(n);
        if (!path.empty()) queue_->request(n, path);
    }
}

bool TextureCache::decodingAhead() const {
    return std::any_of(ahead_.begin(), ahead_.end(), [&](const std::string& n) { return !textures_.count(n) && queue_->has(n); });
}

void TextureCache::frameStep() {
    if (purgePending_) {
        purgePending_ = false;
        purgeToBudget();
    }
    size_t uploaded = 0;
    // The budget is tested before each picture, so the last may pass it: at 4 MiB, two of 3 MiB
    // both go up and a third waits. A picture larger than the whole budget still gets its turn.
    while (uploaded < uploadBudget_) {
        auto done = queue_->takeFinished();
        if (!done) break;
        auto& [name, picture] = *done;
        if (!picture.surface) continue;
        // Already loaded another way, or no longer on the list: the surface is ours by now and
        // must be freed.
        if (textures_.count(name) || !ahead_.count(name)) {
            SDL_FreeSurface(picture.surface);
            continue;
        }
        if (Texture* t = insert(name, picture)) uploaded += t->byteSize();
    }
}

void TextureCache::removeAll() {
    queue_->stop();
    ahead_.clear();
    purgePending_ = false;
    // Drops only the cache's references; a texture a sprite still holds lives on until the sprite
    // lets go.
    textures_.clear();
}

size_t TextureCache::bytesHeld() const {
    size_t n = 0;
    for (const auto& [name, e] : textures_) n += e.texture->byteSize();
    return n;
}

size_t TextureCache::unusedBytes() const {
    size_t n = 0;
    for (const auto& [name, e] : textures_)
        if (isUnused(e.texture.get())) n += e.texture->byteSize();
    return n;
}

size_t TextureCache::decodeCount() const { return syncDecodes_ + queue_->decodedCount(); }

}  // namespace eng
