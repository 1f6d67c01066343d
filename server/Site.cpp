/*
 * Answers requests from a page tree built once in the constructor, together with the content
 * folder and the stored form messages. handle sorts requests by method, get tries its sources in a
 * fixed order, and postForm stores a message. Files and in-memory pages share applyRange, so both
 * treat ranges alike. Problems met while building become warnings for the caller, and Site is
 * still constructed. Later changes to the hint table or answers are not picked up, because they
 * are read only during construction.
 */
#include "server/Site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "server/ByteRange.h"
#include "server/ContentRoot.h"
#include "server/FormPages.h"
#include "server/Html.h"
#include "server/Walkthrough.h"

namespace ksrv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMoviePrefix = "/app/kaloa/";
constexpr const char* kAnswersFile = "walkthrough/answers.tsv";

HttpResponse plain(int status, const std::string& text) {
    HttpResponse r;
    r.status = status;
    r.set("Content-Type", "text/plain; charset=utf-8");
    r.body = text + "\n";
    return r;
}

HttpResponse html(int status, std::string page) {
    HttpResponse r;
    r.status = status;
    r.set("Content-Type", "text/html; charset=utf-8");
    r.body = std::move(page);
    return r;
}

// Status and Content-Range for `size` bytes under the request's Range; false
// when the range cannot be met (the answer is then complete).
bool applyRange(const HttpRequest& req, std::uint64_t size, HttpResponse& res, std::uint64_t& first,
                std::uint64_t& length) {
    res.set("Accept-Ranges", "bytes");
    ByteRange range = parseByteRange(req.header("range"), size);
    // Set before the range is judged, so the caller gets defined values on each path. For 1000
    // bytes, a range covering the last 100 gives first 900 and length 100, and the header reads
    // "bytes 900-999/1000".
    first = 0;
    length = size;
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        res.status = 416;
        res.set("Content-Range", "bytes */" + std::to_string(size));
        res.set("Content-Type", "text/plain; charset=utf-8");
        res.body = "range not satisfiable\n";
        return false;
    }
    if (range.kind == ByteRange::Kind::Partial) {
        first = range.first;
        length = range.length();
        res.status = 206;
        res.set("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                                     std::to_string(size));
    }
    return true;
}

HttpResponse serveBytes(const HttpRequest& req, const std::string& bytes, const std::string& type) {
    HttpResponse res;
    std::uint64_t first, length;
    // On false, res already holds the finished 416, text and type included, so it is returned as
    // it is.
    if (!applyRange(req, bytes.size(), res, first, length)) return res;
    res.set("Content-Type", type);
    res.body = bytes.substr(std::size_t(first), std::size_t(length));
    return res;
}

// Streams a file from disk; it is opened here so a file swapped afterwards
// cannot change what this answer sends.
HttpResponse serveFile(const HttpRequest& req, const fs::path& file) {
    auto body = std::make_shared<FileBody>();
    body->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The checks use the open descriptor, so the size given to applyRange is that of the file
    // being sent. Folders and other non-regular files answer 404 like missing ones.
    if (body->fd < 0 || ::fstat(body->fd, &st) != 0 || !S_ISREG(st.st_mode)) return plain(404, "not found");
    HttpResponse res;
    std::uint64_t first, length;
    if (!applyRange(req, std::uint64_t(st.st_size), res, first, length)) return res;
    res.set("Content-Type", mimeTypeFor(file));
    // The response takes over the open file and carries the slice as offset and length; no file
    // content is read here.
    res.file = std::move(body);
    res.fileOffset = first;
    res.fileLength = length;
    return res;
}

HttpResponse serveEntry(const HttpRequest& req, const TreeEntry& e) {
    return e.bytes ? serveBytes(req, *e.bytes, e.type) : serveFile(req, e.file);
}

// A configured answers file replaces the built-in table completely. If it cannot be read, the
// result is a warning and an empty text, not the built-in answers.
std::string answersTable(const ServerConfig& cfg, std::vector<std::string>& warnings) {
    if (!cfg.answersFile.empty()) {
        std::ifstream in(cfg.answersFile, std::ios::binary);
        if (!in) warnings.push_back("cannot read the answers " + cfg.answersFile.string());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t count = 0;
    const EmbeddedPage* files = embeddedPages(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::string(files[i].path) == kAnswersFile)
            return std::string(reinterpret_cast<const char*>(files[i].data), files[i].size);
    return "";
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: the sizes are unsigned, and a tail longer than s would make
    // the subtraction wrap to a huge position.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// An empty result means that the path is no form. One closing slash is allowed, so "/forms/bug"
// and "/forms/bug/" name the same form.
std::string formOfPath(const std::string& path) {
    const std::string prefix = "/forms/";
    if (path.compare(0, prefix.size(), prefix) != 0) return "";
    std::string name = path.substr(prefix.size());
    if (!name.empty() && name.back() == '/') name.pop_back();
    return isFormName(name) ? name : "";
}

Site::Site(const ServerConfig& cfg, std::vector<std::string>& warnings) : cfg_(cfg), forms_(cfg.inbox) {
    std::size_t count = 0;
    const EmbeddedPage* files = embeddedPages(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = files[i].path;
        // The built-in answers table is among these files, and skipping it keeps the raw data from
        // being published as a page.
        if (endsWith(path, ".tsv")) continue;  // data, not pages
        tree_.addBytes(path, std::string(reinterpret_cast<const char*>(files[i].data), files[i].size));
    }
    tree_.addBytes("app/kaloa/xmldata.xml", versionDocument(cfg.version));
    // The static forms carry no version or language; the live server fills them in.
    for (const char* form : {"bug", "request"})
        tree_.addBytes(std::string("forms/") + form + "/index.html", formPage(form, "", ""));
    tree_.addBytes("404.html", htmlPage("en", "Not found", "<h1>Not found</h1>\n<p><a href=\"/\">Kaloa Beach</a></p>"));

    // Answers and hint rows have to be ready before addWalkthrough, which combines both into the
    // pages of the tree.
    const AnswerTable answers = parseAnswers(answersTable(cfg, warnings), warnings);
    const std::vector<HintRow> rows = readHintRows(cfg.hintDatabase(), warnings);
    addWalkthrough(tree_, rows, answers, cfg.resources, warnings);
}

HttpResponse Site::handle(const HttpRequest& req) {
    // Found before the method is looked at because both the POST branch and the Allow header need
    // it: a DELETE on a form path is told that POST is possible, and on other paths it is not.
    const std::string form = formOfPath(req.path);
    if (req.method == "GET" || req.method == "HEAD") return get(req);
    if (req.method == "POST" && !form.empty()) return postForm(req, form);
    HttpResponse r = plain(405, "method not allowed");
    r.set("Allow", form.empty() ? "GET, HEAD" : "GET, HEAD, POST");
    return r;
}

HttpResponse Site::get(const HttpRequest& req) {
    const std::string& path = req.path;
    // Comes before all other uses of the path, so the lookups below never see one that this check
    // refuses.
    if (isHostilePath(path)) return plain(400, "bad request");

    if (path == "/forms/admin" || path == "/forms/admin/") {
        // Tested before the messages are read, so a remote caller gets 403 without touching the
        // inbox.
        if (!req.peerIsLoopback) return plain(403, "the message list is shown on this machine only");
        std::string error;
        std::vector<FormMessage> messages = forms_.all(error);
        if (!error.empty()) return plain(500, error);
        HttpResponse r = html(200, adminPage(messages));
        // Keeps browsers and caches from storing the visitors' messages.
        r.set("Cache-Control", "no-store");
        return r;
    }
    // Answered ahead of the content folder and the tree, so the page is made anew with the version
    // and language from the query.
    if (const std::string form = formOfPath(path); !form.empty()) {
        const Fields q = parseFormFields(req.query);
        return html(200, formPage(form, fieldValue(q, "version"), fieldValue(q, "lang")));
    }

    const std::string moviePrefix = kMoviePrefix;
    if (path.compare(0, moviePrefix.size(), moviePrefix) == 0 && endsWith(path, ".mp4")) {
        // The name loses its slash here and gets one back for resolveInside: "/app/kaloa/a.mp4" is
        // looked up as "/a.mp4" in the movies folder. A movie that is not there goes straight to
        // notFound, without a look in the content folder.
        const std::string name = path.substr(moviePrefix.size());
        if (name.find('/') != std::string::npos) return notFound(req);
        Resolved r = resolveInside(cfg_.content / "movies", "/" + name);
        if (r.kind == Resolved::Kind::Ok) return serveFile(req, r.file);
        return notFound(req);
    }

    // The content folder first, then what the server publishes itself.
    Resolved r = resolveInside(cfg_.content, path);
    // A file in the content folder wins over a built-in page of the same path. Any other outcome
    // moves on to the tree.
    if (r.kind == Resolved::Kind::Ok) return serveFile(req, r.file);
    if (const TreeEntry* e = tree_.find(path)) return serveEntry(req, *e);
    return notFound(req);
}

// Picks the error page in the language of the walkthrough path, or the general 404.html for other
// paths. The page must be held in memory; if it is absent or backed by a file, a plain text 404 is
// sent.
HttpResponse Site::notFound(const HttpRequest& req) const {
    const std::string lang = walkthroughLanguageOf(req.path);
    const std::string page = lang.empty() ? "404.html" : notFoundPagePath(lang);
    auto it = tree_.entries().find(page);
    if (it == tree_.entries().end() || !it->second.bytes) return plain(404, "not found");
    return html(404, *it->second.bytes);
}

HttpResponse Site::postForm(const HttpRequest& req, const std::string& form) {
    std::string type = req.header("content-type");
    // Drops parameters such as "; charset=UTF-8" so that only the media type is compared. Without
    // a semicolon find gives npos and substr keeps the whole text.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (type != "application/x-www-form-urlencoded") return plain(415, "send the form as application/x-www-form-urlencoded");

    const Fields fields = parseFormFields(req.body);
    FormMessage m;
    m.form = form;
    m.text = fieldValue(fields, "text");
    m.contact = fieldValue(fields, "contact");
    m.version = fieldValue(fields, "version");
    m.lang = fieldValue(fields, "lang");
    m.peer = req.peer;
    // A message of nothing but blanks is turned away before it reaches the inbox, with a page in
    // the sender's language.
    if (m.text.find_first_not_of(" \t\r\n") == std::string::npos) return html(400, emptyMessagePage(form, m.lang));
    if (std::string err = forms_.add(m); !err.empty()) {
        // The detailed reason goes to the server's error output, while the client gets a general
        // sentence that reveals no paths.
        std::fprintf(stderr, "kaloa-server: %s\n", err.c_str());
        return plain(500, "the message could not be stored");
    }
    return html(200, thanksPage(m.lang));
}

}  // namespace ksrv
