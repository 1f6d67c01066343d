#pragma once
// HTTP/1.1 messages as the server's own front layer reads and writes them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ksrv {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string target;  // as sent
    std::string path;    // percent-decoded, without the query
    std::string query;   // raw, without '?'
    int minorVersion = 1;
    Fields headers;      // names lower-cased, in order
    std::string body;
    std::string peer;    // client address as text, IPv6 without brackets
    bool peerIsLoopback = false;

    std::string header(std::string_view name) const;  // "" when absent
    bool keepAlive() const;
};

// A body that lives in an open file; shared so a response can be copied.
struct FileBody {
    int fd = -1;
    ~FileBody();
};

struct HttpResponse {
    int status = 200;
    Fields headers;
    std::string body;                     // used when `file` is null
    std::shared_ptr<FileBody> file;       // else `fileLength` bytes from `fileOffset`
    std::uint64_t fileOffset = 0, fileLength = 0;

    void set(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
    std::uint64_t bodyLength() const { return file ? fileLength : body.size(); }
};

// What reading a request head came to.
struct HeadParse {
    enum class Kind { NeedMore, Done, Error };
    Kind kind = Kind::NeedMore;
    std::size_t headBytes = 0;  // length of the head including the blank line, when Done
    int errorStatus = 0;        // 400, 414, 431, 501, ... when Error
    std::string errorText;
};

struct HeadLimits {
    std::size_t maxRequestLine = 8 * 1024;
    std::size_t maxHeaderBytes = 32 * 1024;  // the whole head
    std::size_t maxHeaderFields = 100;
};

// Parses the head at the front of `data` into `req` (method, target, path,
// query, version, headers). Incomplete heads past the limits are refused
// early, so a client cannot make the server hold more than the limits.
HeadParse parseRequestHead(std::string_view data, const HeadLimits& limits, HttpRequest& req);

// %XX decoding; false on a broken escape. `plusIsSpace` for form fields.
bool percentDecode(std::string_view in, std::string& out, bool plusIsSpace = false);

// application/x-www-form-urlencoded (also the query string); broken pairs are skipped.
Fields parseFormFields(std::string_view text);
std::string fieldValue(const Fields& fields, std::string_view name);

// Bytes outside printable ASCII, spaces and '%' as %XX: one log line stays one line.
std::string escapeForLog(std::string_view s);

const char* reasonPhrase(int status);

// Status line and headers, with Content-Length and the connection's fate.
std::string serializeHead(const HttpResponse& res, bool keepAlive);

}  // namespace ksrv
