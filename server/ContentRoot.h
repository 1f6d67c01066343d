#pragma once
// Mapping request paths onto files, safely, and the pages built into the binary.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ksrv {

struct Resolved {
    enum class Kind { Ok, BadRequest, NotFound };
    Kind kind = Kind::NotFound;
    std::filesystem::path file;  // a regular file inside the root when Ok
};

// `urlPath` is the decoded request path. Refuses "..", backslashes and NUL
// outright (400) and anything that resolves outside `root`, symlinks included
// (404). "dir/" and "dir" serve "dir/index.html"; "name" also finds "name.html".
Resolved resolveInside(const std::filesystem::path& root, const std::string& urlPath);

// True when `p` (canonical) is `root` (canonical) or below it.
bool isInsideFolder(const std::filesystem::path& root, const std::filesystem::path& p);

// True when `urlPath` is plainly malformed (the 400 case above).
bool isHostilePath(const std::string& urlPath);

std::string mimeTypeFor(const std::filesystem::path& file);

// The relative names tried for a request path, in order: "dir/" serves
// "dir/index.html"; "name" also finds "name/index.html" and "name.html".
std::vector<std::string> candidateNames(const std::string& urlPath);

struct EmbeddedPage {
    const char* path;  // relative, e.g. "style.css"
    const unsigned char* data;
    std::size_t size;
};
// Files shipped inside the binary (server/pages).
const EmbeddedPage* embeddedPages(std::size_t& count);

// The document the game's boot scene reads its "version" from.
std::string versionDocument(const std::string& version);

}  // namespace ksrv
