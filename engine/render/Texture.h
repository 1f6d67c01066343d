#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class DecodeQueue;
struct DecodedPicture;

// A picture on the renderer. Its size is the logical one: a picture stored without its
// transparent margins still measures, places and hit-tests as the uncut picture; only
// storedRect() tells where its pixels are.
class Texture : public Ref {
public:
    // Takes ownership of the backend texture. `opaque`: its pixels have no alpha channel.
    // A trim that fits the texture's size gives it the logical size of the uncut picture.
    static Texture* create(TextureHandle tex, bool opaque = false, const PictureTrim& trim = {});
    ~Texture() override;
    TextureHandle handle() const { return tex_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
    // The stored pixels as a rectangle of the logical picture (origin top left).
    const PixelRect& storedRect() const { return stored_; }
    bool isTrimmed() const { return stored_.w != w_ || stored_.h != h_; }
    size_t byteSize() const { return static_cast<size_t>(stored_.w) * static_cast<size_t>(stored_.h) * 4; }
    // No alpha channel (a JPEG photo): drawn fully opaque it needs no blending, which
    // the software renderer does four times faster.
    bool isOpaque() const { return opaque_; }

private:
    Texture() = default;
    TextureHandle tex_ = nullptr;
    int w_ = 0, h_ = 0;
    PixelRect stored_{0, 0, 0, 0};
    bool opaque_ = false;
};

// Pictures by bare file name, loaded once through the search paths.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    static TextureCache& shared();
    // nullptr (and an entry in the asset audit) when the picture is missing or unreadable.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;
    // A picture decoded from encoded file bytes (embedded textures), cached under `key`.
    Texture* addImageData(const std::string& key, const void* data, size_t size);
    // Drops every texture no sprite uses any more, at once.
    void removeUnusedTextures();
    // The purge a screen asks for before it builds a view. It runs in the next frame
    // step, when the new view holds its pictures, and keeps the pictures decoded ahead
    // plus the most recently used unused ones up to the budget.
    void purgeUnused();
    void setUnusedBudget(size_t bytes) { unusedBudget_ = bytes; }
    size_t unusedBudget() const { return unusedBudget_; }
    // Pictures the next views will likely draw, replacing the previous list: decoded on
    // a worker, made into textures in the frame step, at most `uploadBudget` bytes a frame.
    void decodeAhead(const std::vector<std::string>& names);
    // True while a picture asked for ahead is still on its way to a texture.
    bool decodingAhead() const;
    void setUploadBudget(size_t bytesPerFrame) { uploadBudget_ = bytesPerFrame; }
    // Once a frame (a director frame hook): the pending purge, then uploads.
    void frameStep();
    void removeAll();
    size_t count() const { return textures_.size(); }
    size_t bytesHeld() const;
    size_t unusedBytes() const;
    // Picture files decoded so far, on either thread.
    size_t decodeCount() const;

private:
    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0;
    };
    bool isUnused(const Texture* t) const;
    Texture* insert(const std::string& name, const DecodedPicture& picture);
    void purgeToBudget();

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> ahead_;
    std::unique_ptr<DecodeQueue> queue_;
    uint64_t tick_ = 0;
    size_t syncDecodes_ = 0;
    // What the player goes back to: a turn leaves the far neighbour's photo (750 x 1622,
    // 4.6 MiB), a door all the neighbours of the view behind it, and the close-ups decoded
    // ahead (2.25 MiB each). Two photos' worth keeps a turn back or a door trip and back
    // from decoding anything again.
    size_t unusedBudget_ = 16u << 20;
    // Under one main photo (750 x 1622, 4.6 MiB): never two photos in one frame, which a
    // software GL takes 10 ms and more to upload.
    size_t uploadBudget_ = 4u << 20;
    bool purgePending_ = false;
};

}  // namespace eng
