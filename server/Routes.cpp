/*
 * Connects an httplib server to the content folder, the built-in pages and the form inbox. Reads
 * go through one function that tries the version document, then movies, then the content folder,
 * then built-in pages. Files are streamed in chunks from an open descriptor, while pages are sent
 * from memory. Form posts are appended as one-line records to a log file per form. The error
 * handler sends some refused range requests back through the read function and gives empty error
 * answers a short body.
 */
#include "server/Routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>

#include "server/ByteRange.h"
#include "server/ContentRoot.h"

namespace ksrv {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Closes the descriptor when the last owner goes. It is held through a shared_ptr because copying
// the struct itself would close the same descriptor twice.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

void plainError(httplib::Response& res, int status, const char* text) {
    res.status = status;
    res.set_content(std::string(text) + "\n", "text/plain; charset=utf-8");
}

// Streams `file` from disk, honouring a single Range; the library's own range
// handling is switched off for this request so it cannot cut the body twice.
void serveFile(const httplib::Request& req, httplib::Response& res, const fs::path& file) {
    auto h = std::make_shared<FileHandle>();
    h->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // fstat looks at the opened descriptor and not at the path, so the size and type belong to the
    // very file that will be sent. A folder can be opened read-only, and the S_ISREG test turns it
    // into a 404.
    if (h->fd < 0 || ::fstat(h->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        plainError(res, 404, "not found");
        return;
    }
    const std::uint64_t size = std::uint64_t(st.st_size);
    const_cast<httplib::Request&>(req).ranges.clear();
    res.set_header("Accept-Ranges", "bytes");

    ByteRange range = parseByteRange(req.get_header_value("Range"), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        plainError(res, 416, "range not satisfiable");
        return;
    }
    // Without a partial range the whole file is sent. For a file of 1000 bytes and a range of
    // 200-299, first is 200, length is 100 and the header reads "bytes 200-299/1000", since both
    // ends are inclusive.
    std::uint64_t first = 0, length = size;
    if (range.kind == ByteRange::Kind::Partial) {
        first = range.first;
        length = range.length();
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                            std::to_string(range.last) + "/" + std::to_string(size));
    } else {
        res.status = 200;
    }
    const std::string type = mimeTypeFor(file);
    // An empty file gets a plain empty body, so the provider below is set only when there is at
    // least one byte to read.
    if (length == 0) {
        res.set_content("", type);
        return;
    }
    // The lambda holds a share of the handle, which keeps the descriptor open after this function
    // returns and until the library drops the provider.
    res.set_content_provider(
        std::size_t(length), type, [h, first](std::size_t offset, std::size_t want, httplib::DataSink& sink) {
            char buf[kChunk];
            std::size_t n = std::min(want, kChunk);
            // offset counts from the start of the body, not of the file: with first 500 and offset
            // 65536 the read begins at 66036. pread takes that position directly and may return
            // less than asked; the sink is given just what was read.
            ssize_t got = ::pread(h->fd, buf, n, off_t(first + offset));
            if (got <= 0) return false;  // file shrank or failed: drop the connection
            return sink.write(buf, std::size_t(got));
        });
}

void servePage(const httplib::Request& req, httplib::Response& res, const EmbeddedPage& page) {
    // Small pages are always sent whole.
    const_cast<httplib::Request&>(req).ranges.clear();
    res.status = 200;
    res.set_header("Accept-Ranges", "none");
    res.set_content(reinterpret_cast<const char*>(page.data), page.size, mimeTypeFor(page.path));
}

// Control bytes become '?', so a line break in a path cannot start a second log line. The loop
// variable is unsigned because UTF-8 bytes above 0x7f could be negative as plain char and would
// then count as control bytes.
std::string sanitizeForLog(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    return out;
}

// One line per submission; tabs and line breaks are escaped so a field cannot
// forge another record.
std::string escapeField(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            // The backslash is escaped too, so a typed backslash followed by n stays distinct from
            // a real line break and the field can be decoded again.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

const char* kThanksPage =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>Kaloa Beach - thank you</title><link rel=\"stylesheet\" href=\"/style.css\"></head>"
    "<body><main><h1>Thank you</h1><p>Your message has been received.</p>"
    "<p><a href=\"/walkthrough/\">Walkthrough</a></p></main></body></html>\n";

}  // namespace

// The handlers capture copies, not references to cfg, because they run long after this call
// returns. The version document is built once here, so a later change to cfg does not reach it.
void installRoutes(httplib::Server& svr, const ServerConfig& cfg) {
    const fs::path content = cfg.content;
    const fs::path movies = content / "movies";
    const std::string versionDoc = versionDocument(cfg.version);

    // A mutex cannot be copied but a std::function must be, so the handler holds it by shared_ptr
    // and all its copies lock the same one.
    auto logMutex = std::make_shared<std::mutex>();
    svr.set_logger([logMutex](const httplib::Request& req, const httplib::Response& res) {
        // A streamed file leaves body empty and is counted by content_length_, which is the length
        // announced, even if the connection broke off earlier.
        std::size_t bytes = req.method == "HEAD" ? 0 : (res.content_length_ ? res.content_length_ : res.body.size());
        std::string line = sanitizeForLog(req.method) + " " + sanitizeForLog(req.path) + " " +
                           std::to_string(res.status) + " " + std::to_string(bytes) + "\n";
        std::lock_guard<std::mutex> lock(*logMutex);
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    });

    // All reads go through one function: the library answers some Range headers
    // it cannot parse (numbers past 64 bits) with a bare 416 before any route
    // runs; the error handler sends those back here to be judged by our parser.
    auto handleGet = [content, movies, versionDoc](const httplib::Request& req, httplib::Response& res) {
        static const std::string kMoviePrefix = "/app/kaloa/";
        if (req.path == "/app/kaloa/xmldata.xml") {
            res.status = 200;
            res.set_header("Cache-Control", "no-cache");
            res.set_content(versionDoc, "application/xml; charset=utf-8");
            return;
        }
        if (req.path.compare(0, kMoviePrefix.size(), kMoviePrefix) == 0 && req.path.size() > 4 &&
            req.path.compare(req.path.size() - 4, 4, ".mp4") == 0) {
            // The slash that ends the prefix is kept: "/app/kaloa/a.mp4" becomes "/a.mp4". The
            // search for a further slash then starts at 1, which limits movies to the top of their
            // folder.
            std::string name = req.path.substr(kMoviePrefix.size() - 1);
            if (name.find('/', 1) != std::string::npos) return plainError(res, 404, "not found");
            Resolved r = resolveInside(movies, name);
            if (r.kind == Resolved::Kind::BadRequest) return plainError(res, 400, "bad request");
            if (r.kind != Resolved::Kind::Ok) return plainError(res, 404, "not found");
            return serveFile(req, res, r.file);
        }
        // Everything else: the content folder first, then the built-in pages.
        Resolved r = resolveInside(content, req.path);
        // A bad request ends here, while a file that is merely not found goes on to the built-in
        // pages.
        if (r.kind == Resolved::Kind::BadRequest) return plainError(res, 400, "bad request");
        if (r.kind == Resolved::Kind::Ok) return serveFile(req, res, r.file);
        if (const EmbeddedPage* page = findEmbeddedPage(req.path)) return servePage(req, res, *page);
        plainError(res, 404, "not found");
    };

    auto inboxMutex = std::make_shared<std::mutex>();
    const fs::path inbox = cfg.inbox;
    svr.Post("/forms/(bug|request)/?", [inbox, inboxMutex](const httplib::Request& req, httplib::Response& res) {
        // The pattern admits two words, so the log file's name is "bug" or "request" and nothing
        // else from the client.
        const std::string form = req.matches[1].str();
        std::string record = timestamp();
        for (const auto& [key, value] : req.params) {
            record += '\t';
            record += escapeField(key);
            record += '=';
            record += escapeField(value);
        }
        record += "\n";
        // Held until the handler returns, so records from two requests cannot mix in the file.
        std::lock_guard<std::mutex> lock(*inboxMutex);
        std::error_code ec;
        // ec is not examined: if the folder cannot be made, the stream does not open and the check
        // after the flush answers 500.
        fs::create_directories(inbox, ec);
        std::ofstream out(inbox / (form + ".log"), std::ios::app | std::ios::binary);
        out << record;
        // Written text may still sit in the stream's buffer, so a full disk might show only once
        // it is flushed. The check has to come after this.
        out.flush();
        if (!out) return plainError(res, 500, "the message could not be stored");
        res.set_content(kThanksPage, "text/html; charset=utf-8");
    });

    svr.Get(".*", handleGet);

    svr.set_error_handler([handleGet](const httplib::Request& req, httplib::Response& res) {
        // serveFile sets Content-Range on its own 416, so the missing header marks a refusal that
        // came from the library. This also keeps an answer of ours from being run a second time.
        const bool earlyRangeRefusal = res.status == 416 && !res.has_header("Content-Range") &&
                                       (req.method == "GET" || req.method == "HEAD");
        if (earlyRangeRefusal) {
            // Starts from a blank response so that the refused status and headers do not leak into
            // the new answer.
            res = httplib::Response();
            handleGet(req, res);
            return;
        }
        if (res.body.empty() && !res.content_length_) {
            res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
        }
    });
}

}  // namespace ksrv
