#pragma once
// Everything the server publishes besides the content folder and the movies,
// by relative path: built-in pages, the walkthrough, the version document.
// The live server answers from it and the export writes it out, so both give
// the same bytes.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ksrv {

struct TreeEntry {
    std::shared_ptr<const std::string> bytes;  // in memory, or
    std::filesystem::path file;                // a file on disk
    std::string type;
};

class SiteTree {
public:
    void addBytes(const std::string& rel, std::string bytes);
    void addFile(const std::string& rel, const std::filesystem::path& file);
    bool contains(const std::string& rel) const { return entries_.count(rel) != 0; }
    // `urlPath` as requested, with the folder index rules of ContentRoot.
    const TreeEntry* find(const std::string& urlPath) const;
    const std::map<std::string, TreeEntry>& entries() const { return entries_; }

private:
    std::map<std::string, TreeEntry> entries_;
};

}  // namespace ksrv
