#include "server/Export.h"

#include <fstream>
#include <system_error>

#include "server/ContentRoot.h"

namespace ksrv {
namespace fs = std::filesystem;

namespace {

std::string writeFile(const fs::path& file, const char* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, std::streamsize(size));
    out.close();
    return out ? "" : "cannot write " + file.string();
}

std::string copyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return ec ? "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message() : "";
}

// Regular files under `dir` as the server would reach them: nothing whose real
// location is outside `dir`.
template <class F>
std::string forEachFileInside(const fs::path& dir, F&& f) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "";
    const fs::path base = fs::weakly_canonical(dir, ec);
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path real = fs::weakly_canonical(it->path(), ec);
        if (ec) break;
        auto rel = real.lexically_relative(base);
        if (rel.empty() || *rel.begin() == "..") continue;
        if (!fs::is_regular_file(real, ec)) continue;
        std::string err = f(real, it->path().lexically_relative(base));
        if (!err.empty()) return err;
    }
    return ec ? "cannot read " + dir.string() + ": " + ec.message() : "";
}

}  // namespace

std::string exportContent(const ServerConfig& cfg, std::size_t& filesWritten) {
    filesWritten = 0;
    const fs::path out = cfg.exportDir;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return "cannot create " + out.string() + ": " + ec.message();

    // Built-in pages first, so files of the content folder replace them as they
    // do when served live.
    std::size_t count = 0;
    const EmbeddedPage* pages = embeddedPages(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string err = writeFile(out / pages[i].path, reinterpret_cast<const char*>(pages[i].data), pages[i].size);
        if (!err.empty()) return err;
        ++filesWritten;
    }

    std::string err = forEachFileInside(cfg.content, [&](const fs::path& real, const fs::path& rel) {
        if (*rel.begin() == "movies") return std::string();  // published under app/kaloa below
        ++filesWritten;
        return copyInto(real, out / rel);
    });
    if (!err.empty()) return err;

    err = forEachFileInside(cfg.content / "movies", [&](const fs::path& real, const fs::path& rel) {
        if (rel.has_parent_path() && rel.parent_path() != "." ) return std::string();  // the route takes no folders
        if (real.extension() != ".mp4") return std::string();
        ++filesWritten;
        return copyInto(real, out / "app" / "kaloa" / rel.filename());
    });
    if (!err.empty()) return err;

    std::string doc = versionDocument(cfg.version);
    err = writeFile(out / "app" / "kaloa" / "xmldata.xml", doc.data(), doc.size());
    if (!err.empty()) return err;
    ++filesWritten;
    return "";
}

}  // namespace ksrv
