/*
 * Turns the bytes of a request head into an HttpRequest and an HttpResponse back into head bytes,
 * without touching a socket. parseRequestHead works on whatever has arrived so far and keeps
 * nothing between calls, so the caller repeats it with a longer buffer until it reports Done or
 * Error. The body stays in the caller's buffer, starting at headBytes. Path and form fields share
 * percentDecode, but the path is decoded without the plus rule. Header lookups rely on the parser
 * having lower-cased the names.
 */
#include "server/Http.h"

#include <unistd.h>

#include <algorithm>

namespace ksrv {

namespace {

// ASCII letters alone, whatever the locale; bytes from 0x80 up pass through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Walks a comma-separated header value and compares whole trimmed elements, so "close" is found in
// "foo, Close" but not in "closed".
bool containsToken(std::string_view list, std::string_view token) {
    std::size_t b = 0;
    while (b <= list.size()) {
        std::size_t e = list.find(',', b);
        if (e == std::string_view::npos) e = list.size();
        std::string_view t = list.substr(b, e - b);
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        if (equalsIgnoreCase(t, token)) return true;
        // When no comma was left, e is the list's size and b goes one past it, which ends the
        // loop.
        b = e + 1;
    }
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The characters HTTP allows in a method or header name; space, colon and control characters are
// not among them.
bool isTokenChar(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

HeadParse fail(int status, std::string text) {
    HeadParse p;
    p.kind = HeadParse::Kind::Error;
    p.errorStatus = status;
    p.errorText = std::move(text);
    return p;
}

}  // namespace

// Runs when the last shared_ptr lets go, so the descriptor stays open while a connection is still
// sending from it, even after the response object is gone.
FileBody::~FileBody() {
    if (fd >= 0) ::close(fd);
}

// The comparison is exact, so pass the name in lower case. When a field was sent more than once,
// the first one wins.
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (k == name) return v;
    return "";
}

// HTTP/1.0 closes unless the client asks to stay; HTTP/1.1 stays open unless it asks to close.
bool HttpRequest::keepAlive() const {
    const std::string c = header("connection");
    if (minorVersion == 0) return containsToken(c, "keep-alive");
    return !containsToken(c, "close");
}

// Leaves req untouched while the answer is NeedMore. On Error some of its members may already be
// filled, so req counts as complete on Done alone.
HeadParse parseRequestHead(std::string_view data, const HeadLimits& limits, HttpRequest& req) {
    // Clients may send blank lines before a request.
    std::size_t start = 0;
    while (start + 1 < data.size() && data[start] == '\r' && data[start + 1] == '\n') start += 2;

    const std::size_t lineEnd = data.find("\r\n", start);
    if (lineEnd == std::string_view::npos) {
        if (data.size() - start > limits.maxRequestLine) return fail(414, "request line too long");
        return {};
    }
    if (lineEnd - start > limits.maxRequestLine) return fail(414, "request line too long");
    // The search starts at the request line's own line end, so a head without header fields is
    // recognised too: there headEnd equals lineEnd.
    const std::size_t headEnd = data.find("\r\n\r\n", lineEnd);
    if (headEnd == std::string_view::npos) {
        if (data.size() > limits.maxHeaderBytes) return fail(431, "request header fields too large");
        // Count the fields already complete, so a flood of tiny ones stops early.
        std::size_t fields = 0;
        for (std::size_t p = data.find("\r\n", lineEnd + 2); p != std::string_view::npos; p = data.find("\r\n", p + 2))
            if (++fields > limits.maxHeaderFields) return fail(431, "too many request header fields");
        return {};
    }
    // headEnd points at the last field's line end; the 4 adds that and the blank line. Blank lines
    // skipped at the front count towards the limit as well.
    if (headEnd + 4 > limits.maxHeaderBytes) return fail(431, "request header fields too large");

    // Request line: METHOD SP target SP HTTP/1.x
    std::string_view line = data.substr(start, lineEnd - start);
    const std::size_t sp1 = line.find(' ');
    // Without the check for npos, sp1 + 1 would wrap to 0 and the search would start over.
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are accepted: a doubled space yields a third one and gets 400.
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return fail(400, "malformed request line");
    std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                     version = line.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), isTokenChar)) return fail(400, "malformed method");
    if (version == "HTTP/1.1") req.minorVersion = 1;
    else if (version == "HTTP/1.0") req.minorVersion = 0;
    else return fail(505, "only HTTP/1.0 and HTTP/1.1 are spoken");
    if (target.empty()) return fail(400, "empty target");
    // The cast keeps bytes from 0x80 up from turning negative and being taken for control
    // characters.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return fail(400, "malformed target");

    // Absolute form (proxies): keep the path part.
    std::string_view pathAndQuery = target;
    if (target.front() != '/') {
        const std::size_t scheme = target.find("://");
        if (scheme == std::string_view::npos) return fail(400, "malformed target");
        const std::size_t slash = target.find('/', scheme + 3);
        pathAndQuery = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // Split before decoding, so an encoded %3F stays part of the path instead of starting a query.
    const std::size_t q = pathAndQuery.find('?');
    std::string_view rawPath = pathAndQuery.substr(0, q);
    std::string_view fragmentFree = q == std::string_view::npos ? std::string_view() : pathAndQuery.substr(q + 1);
    const std::size_t hash = fragmentFree.find('#');
    req.method = std::string(method);
    req.target = std::string(target);
    // The query stays encoded: decoding it here would turn a %26 inside a value into a field
    // separator before parseFormFields sees it.
    req.query = std::string(fragmentFree.substr(0, hash));
    if (!percentDecode(rawPath, req.path)) return fail(400, "broken percent escape in the path");

    // Header fields.
    req.headers.clear();
    std::size_t pos = lineEnd + 2;
    // The last field ends at headEnd, which sets pos to headEnd + 2 and stops the loop. With no
    // fields pos starts there already.
    while (pos < headEnd + 2) {
        const std::size_t e = data.find("\r\n", pos);
        std::string_view field = data.substr(pos, e - pos);
        pos = e + 2;
        if (field.empty()) break;
        // Tested before adding, so with a limit of 100 the 101st field is refused, in line with
        // the count made on incomplete heads above.
        if (req.headers.size() >= limits.maxHeaderFields) return fail(431, "too many request header fields");
        if (field.front() == ' ' || field.front() == '\t') return fail(400, "folded header lines are not accepted");
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0) return fail(400, "malformed header field");
        std::string_view name = field.substr(0, colon), value = field.substr(colon + 1);
        // This also refuses a space before the colon, as in "Host : x", because a space is no
        // token character.
        if (!std::all_of(name.begin(), name.end(), isTokenChar)) return fail(400, "malformed header name");
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        std::string n(name);
        std::transform(n.begin(), n.end(), n.begin(), lower);
        req.headers.emplace_back(std::move(n), std::string(value));
    }
    HeadParse done;
    done.kind = HeadParse::Kind::Done;
    // Counted from the start of data, skipped blank lines included, so the caller can drop exactly
    // this many bytes.
    done.headBytes = headEnd + 4;
    return done;
}

// On failure out holds what was decoded up to the broken escape, so use it only after true. It may
// then contain any byte value, zero included.
bool percentDecode(std::string_view in, std::string& out, bool plusIsSpace) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Both digits must be there: in "%4" i + 2 is 2, the size is also 2, and the escape is
            // refused.
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return true;
}

// "a=1&&b&c=%zz" gives a with "1" and b with an empty value; the empty pair and the broken c are
// dropped. Order and repeated names are kept.
Fields parseFormFields(std::string_view text) {
    Fields out;
    std::size_t b = 0;
    while (b <= text.size()) {
        std::size_t e = text.find('&', b);
        if (e == std::string_view::npos) e = text.size();
        std::string_view pair = text.substr(b, e - b);
        b = e + 1;
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (!percentDecode(pair.substr(0, eq), key, true)) continue;
        // Key and value are decoded after the split at the first '=', so further '=' signs belong
        // to the value.
        if (eq != std::string_view::npos && !percentDecode(pair.substr(eq + 1), value, true)) continue;
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// The first match wins, and a missing field looks the same as an empty one.
std::string fieldValue(const Fields& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return "";
}

// A space becomes %20 and '%' becomes %25, so percentDecode can restore the original bytes. The
// loop variable is unsigned to keep c >> 4 within the 16 hex digits.
std::string escapeForLog(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c > 0x20 && c < 0x7f && c != '%' && c != '"' && c != '\\') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A status without a case goes out as "Unknown", so give a newly used one its line here.
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

// Adds Content-Length and Connection itself, so a handler must not set them too. Names and values
// are written as they are and must hold no line breaks. The length is that of the body even when
// the caller leaves the body out for HEAD.
std::string serializeHead(const HttpResponse& res, bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + reasonPhrase(res.status) + "\r\n";
    for (const auto& [k, v] : res.headers) head += k + ": " + v + "\r\n";
    head += "Content-Length: " + std::to_string(res.bodyLength()) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

}  // namespace ksrv
