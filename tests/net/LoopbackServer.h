/*
 * Gives network tests two kinds of peer: one that answers from a table of routes and one that
 * never answers. For the first, add the routes, call start(), then build addresses with url(); the
 * table has no lock, so it must be complete before the thread starts. The thread waits in serve()
 * and passes each accepted connection to handle(), which parses the request head, runs the
 * matching handler and sends the whole reply. The destructor sets a flag that serve() checks
 * between connections, then joins the thread before it closes the listening socket.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, serving one
// connection at a time on its own thread (Connection: close). Shared by the net
// and bridge tests; enough for GET, status codes, chunked bodies and Range.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Request {
        std::string method, path;
        std::map<std::string, std::string> headers;  // names lower-cased
        // Gives an empty string for an absent header, so handlers need no check of their own.
        std::string header(const std::string& lowerName) const {
            auto it = headers.find(lowerName);
            return it == headers.end() ? "" : it->second;
        }
    };
    struct Reply {
        Reply(int s = 200, std::string b = "") : status(s), body(std::move(b)) {}
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        bool chunked = false;  // no Content-Length: the length is unknown up front
        // Complete "Name: value" lines without a line ending; handle() adds it.
        std::vector<std::string> headers;
    };
    using Handler = std::function<Reply(const Request&)>;

    // The handler later runs on the server thread, so whatever it captures by reference must
    // outlive this server. A second call for the same path replaces the first handler.
    void route(const std::string& path, Handler h) { routes_[path] = std::move(h); }

    void start() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // sin_port stays zero, which lets the kernel choose a free port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        // The chosen port is known only after bind(), so it is read back here for url().
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the thread still uses fd_ until it is joined, and destroying a joinable
    // std::thread would end the process.
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestsServed() const { return served_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit brings the loop back to stop_, so an idle server ends soon after the
            // flag is set.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }

    // Collects bytes until the blank line that ends the head. The search covers all of the text so
    // far, so an ending split over two reads is still found. False means the peer closed, failed
    // or was silent for 2 s.
    static bool readHead(int c, std::string& head) {
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            head.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    static void sendAll(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // send() may take only part of the data, hence the offset. MSG_NOSIGNAL turns a client
            // that hung up early, as one does on a body over its cap, into an error return instead
            // of a SIGPIPE that would kill the test program.
            const ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }

    void handle(int c) {
        std::string head;
        if (!readHead(c, head)) return;
        Request req;
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the path is the 3 characters from
        // 4: "/ok". With fewer than two spaces the connection closes without a reply.
        const size_t s1 = first.find(' '), s2 = first.rfind(' ');
        if (s1 == std::string::npos || s2 <= s1) return;
        req.method = first.substr(0, s1);
        req.path = first.substr(s1 + 1, s2 - s1 - 1);
        size_t pos = lineEnd + 2;
        while (pos < head.size()) {
            const size_t e = head.find("\r\n", pos);
            if (e == std::string::npos || e == pos) break;
            const std::string line = head.substr(pos, e - pos);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') ++v;
                req.headers[name] = line.substr(v);
            }
            pos = e + 2;
        }
        ++served_;
        // The query is cut off for the lookup only; the handler still sees it in req.path. Without
        // a '?' find() gives npos and the whole path is kept.
        const std::string route = req.path.substr(0, req.path.find('?'));
        auto it = routes_.find(route);
        Reply r = it == routes_.end() ? Reply{404, "no route"} : it->second(req);

        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
        out += "Content-Type: " + r.contentType + "\r\n";
        for (const auto& h : r.headers) out += h + "\r\n";
        if (r.chunked) {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // A body of 5000 bytes goes out as five chunks, each headed by its size in hex, "3e8"
            // for 1000.
            for (size_t off = 0; off < r.body.size(); off += 1000) {
                const std::string part = r.body.substr(off, 1000);
                char len[32];
                std::snprintf(len, sizeof len, "%zx\r\n", part.size());
                out += len + part + "\r\n";
            }
            // The chunk of size zero marks the end of the body.
            out += "0\r\n\r\n";
        } else {
            out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n";
            // A HEAD reply still states the length a GET would have, but carries no body.
            if (req.method != "HEAD") out += r.body;
        }
        sendAll(c, out);
    }

    std::map<std::string, Handler> routes_;
    int fd_ = -1;
    int port_ = -1;
    // Written by the owner's thread and read by the server thread.
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

// A socket that listens but never accepts: the kernel completes the handshake,
// the request is sent and no byte ever comes back.
struct SilentListener {
    int fd = -1;
    int port = 0;
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd); }
    // A copy would close the same descriptor twice.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};
