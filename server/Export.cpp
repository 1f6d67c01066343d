/*
 * Writes the site out as plain files in an order that settles conflicts: the published tree first,
 * then the content folder over it, then the movies under their public path. The helpers return an
 * error text, where empty means success, and the first error ends the export. The content and
 * movies passes share one folder walk, which hands each accepted file to a callback.
 */
#include "server/Export.h"

#include <fstream>
#include <set>
#include <system_error>

#include "server/ContentRoot.h"

namespace ksrv {
namespace fs = std::filesystem;

namespace {

std::string writeFile(const fs::path& file, const std::string& data) {
    std::error_code ec;
    // The error code is not tested here: if the folder can't be made, opening the file fails and
    // the stream reports it below.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    // Closing flushes the buffer, so a failure at that point, such as a full disk, still shows in
    // the test of `out`.
    out.close();
    return out ? "" : "cannot write " + file.string();
}

std::string copyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return ec ? "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message() : "";
}

// Regular files under `dir` as the server reaches them: linked files and
// folders are followed while their real place is inside `dir`; `f` gets the
// real file and the path the server answers it under.
template <class F>
std::string forEachFileInside(const fs::path& dir, F&& f) {
    std::error_code ec;
    // A folder that doesn't exist counts as having no files, not as an error.
    if (!fs::is_directory(dir, ec)) return "";
    const fs::path base = fs::canonical(dir, ec);
    if (ec) return "cannot read " + dir.string() + ": " + ec.message();
    std::set<fs::path> foldersSeen{base};  // a link back up must not loop
    auto it = fs::recursive_directory_iterator(base, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code local;
        // Two paths are kept for each entry: `real`, with links resolved, for the containment
        // check and the copy, and the walked path for the name it is exported under.
        const fs::path real = fs::canonical(it->path(), local);
        const bool inside = !local && isInsideFolder(base, real);
        if (it->is_directory(local)) {
            // A folder that lies outside, or was already entered under another path, is not
            // descended into.
            if (!inside || !foldersSeen.insert(real).second) it.disable_recursion_pending();
            continue;
        }
        if (!inside || !fs::is_regular_file(real, local)) continue;
        // An empty result from the callback means go on; any other text stops the walk and is
        // passed up.
        if (std::string err = f(real, it->path().lexically_relative(base)); !err.empty()) return err;
    }
    return ec ? "cannot read " + dir.string() + ": " + ec.message() : "";
}

}  // namespace

std::string exportContent(const ServerConfig& cfg, const SiteTree& tree, std::size_t& filesWritten) {
    filesWritten = 0;
    const fs::path out = cfg.exportDir;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return "cannot create " + out.string() + ": " + ec.message();

    for (const auto& [rel, entry] : tree.entries()) {
        // An entry holds either bytes in memory, which are written, or a file on disk, which is
        // copied.
        std::string err = entry.bytes ? writeFile(out / rel, *entry.bytes) : copyInto(entry.file, out / rel);
        if (!err.empty()) return err;
        ++filesWritten;
    }

    std::string err = forEachFileInside(cfg.content, [&](const fs::path& real, const fs::path& rel) {
        // Tests the first component only: "movies/a.mp4" is left out here, "art/movies/a.mp4" is
        // copied.
        if (*rel.begin() == "movies") return std::string();  // published under app/kaloa below
        ++filesWritten;
        return copyInto(real, out / rel);
    });
    if (!err.empty()) return err;

    // "a.mp4" goes to app/kaloa/a.mp4, while "old/a.mp4" and "a.MP4" are skipped, as the extension
    // test is case-sensitive.
    return forEachFileInside(cfg.content / "movies", [&](const fs::path& real, const fs::path& rel) {
        // The movie route takes bare names only.
        if (rel.has_parent_path() || rel.extension() != ".mp4") return std::string();
        ++filesWritten;
        return copyInto(real, out / "app" / "kaloa" / rel);
    });
}

}  // namespace ksrv
