/*
 * Keeps one entry per relative path, held either as bytes or as a disk file, and answers a
 * requested path with the first candidate name present.
 */
#include "server/SiteTree.h"

#include "server/ContentRoot.h"

namespace ksrv {

void SiteTree::addBytes(const std::string& rel, std::string bytes) {
    TreeEntry& e = entries_[rel];
    e.bytes = std::make_shared<const std::string>(std::move(bytes));
    // Adding a path again reuses its entry, so the earlier file must go.
    e.file.clear();
    e.type = mimeTypeFor(rel);
}

void SiteTree::addFile(const std::string& rel, const std::filesystem::path& file) {
    TreeEntry& e = entries_[rel];
    e.bytes.reset();
    e.file = file;
    e.type = mimeTypeFor(rel);
}

const TreeEntry* SiteTree::find(const std::string& urlPath) const {
    if (isHostilePath(urlPath)) return nullptr;
    for (const std::string& name : candidateNames(urlPath)) {
        auto it = entries_.find(name);
        if (it != entries_.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace ksrv
