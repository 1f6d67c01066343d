/*
 * Finds the file that answers a request path and supplies what goes with it: its MIME type, the
 * built-in pages and the version document. resolveInside() drives the lookup: it rejects malformed
 * paths, expands the rest into candidate names and takes the first that is a regular file under
 * the root. Containment is judged on the resolved path, after symlinks have been followed, not on
 * the text of the request.
 */
#include "server/ContentRoot.h"

#include <algorithm>
#include <system_error>

namespace ksrv {
namespace fs = std::filesystem;

// A const at namespace scope is private to its source file by default, so `extern` is needed to
// reach the definitions. The array's bound isn't known here, hence the separate count.
extern const EmbeddedPage kEmbeddedPages[];
extern const std::size_t kEmbeddedPageCount;

// Compares whole path components, so "/srv/www2" is not inside "/srv/www", as a plain text prefix
// test would claim. Both paths must already be canonical, since links and ".." are not resolved
// here.
bool isInsideFolder(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // trailing separator of the root
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

namespace {

std::string relativePart(const std::string& urlPath) {
    size_t i = 0;
    while (i < urlPath.size() && urlPath[i] == '/') ++i;
    // Without its leading slashes the name is relative; joining an absolute path to a root would
    // discard the root.
    return urlPath.substr(i);
}

}  // namespace

bool isHostilePath(const std::string& urlPath) {
    if (urlPath.empty() || urlPath[0] != '/') return true;
    if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos) return true;
    size_t b = 0;
    while (b <= urlPath.size()) {
        size_t e = urlPath.find('/', b);
        if (e == std::string::npos) e = urlPath.size();
        // Only a whole segment counts: "/a/../b" is rejected, while "/a..b" passes.
        if (urlPath.compare(b, e - b, "..") == 0 && e - b == 2) return true;
        b = e + 1;
    }
    return false;
}

std::vector<std::string> candidateNames(const std::string& urlPath) {
    const std::string rel = relativePart(urlPath);
    // The path "/" leaves an empty name, which becomes "index.html".
    if (rel.empty() || rel.back() == '/') return {rel + "index.html"};
    return {rel, rel + "/index.html", rel + ".html"};
}

Resolved resolveInside(const fs::path& root, const std::string& urlPath) {
    Resolved r;
    if (isHostilePath(urlPath)) {
        r.kind = Resolved::Kind::BadRequest;
        return r;
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return r;
    for (const std::string& name : candidateNames(urlPath)) {
        fs::path p = fs::weakly_canonical(base / fs::path(name).relative_path(), ec);
        // A candidate that fails to resolve or leads outside is skipped, and the next name still
        // gets its chance. If none fits, the default NotFound is returned.
        if (ec || !isInsideFolder(base, p)) continue;
        if (fs::is_regular_file(p, ec)) {
            r.kind = Resolved::Kind::Ok;
            r.file = p;
            return r;
        }
    }
    return r;
}

std::string mimeTypeFor(const fs::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},         {".xml", "application/xml; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"}, {".png", "image/png"},
        {".jpg", "image/jpeg"},                {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},                 {".svg", "image/svg+xml"},
        {".webp", "image/webp"},               {".ico", "image/x-icon"},
        {".mp4", "video/mp4"},                 {".m4v", "video/mp4"},
        {".webm", "video/webm"},               {".ogg", "audio/ogg"},
        {".mp3", "audio/mpeg"},                {".wav", "audio/wav"},
        {".pdf", "application/pdf"},           {".woff", "font/woff"},
        {".woff2", "font/woff2"},              {".ttf", "font/ttf"},
    };
    std::string ext = file.extension().string();
    // Lower case lets "A.PNG" match ".png". The unsigned char parameter matters because tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

const EmbeddedPage* embeddedPages(std::size_t& count) {
    count = kEmbeddedPageCount;
    return kEmbeddedPages;
}

std::string versionDocument(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>\n  <version>" + version +
           "</version>\n</data>\n";
}

}  // namespace ksrv
