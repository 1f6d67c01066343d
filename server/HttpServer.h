#pragma once
// The server's front layer: one epoll loop that owns every connection. It
// reads whole requests within the limits below, runs the handler, and writes
// the answer without blocking, so slow or hostile clients cost a buffer each,
// never a thread.
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/Http.h"

namespace ksrv {

struct ServerLimits {
    HeadLimits head;
    std::size_t maxBody = 16 * 1024;                          // larger bodies get 413
    std::chrono::milliseconds requestTimeout{10000};          // first byte to complete request
    std::chrono::milliseconds idleTimeout{5000};              // between requests on one connection
    std::chrono::milliseconds sendStallTimeout{30000};        // an answer that makes no progress
    std::size_t maxConnections = 4096;
};

using Handler = std::function<HttpResponse(const HttpRequest&)>;
// Called once per answer, as it is queued for sending.
using AccessLog = std::function<void(const HttpRequest&, const HttpResponse&)>;

class HttpServer {
public:
    HttpServer(ServerLimits limits, Handler handler, AccessLog log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; returns an error text, empty on success. `address`
    // may be an IPv6 address with or without brackets.
    std::string listen(const std::string& address, int port);
    int port() const { return port_; }
    // The address as it goes into a URL: "127.0.0.1", "[::1]".
    std::string urlHost() const { return urlHost_; }

    // Serves until one of `stopSignals` arrives (they must be blocked in every
    // thread); returns that signal. Open connections are dropped at once.
    int run(const sigset_t& stopSignals);

private:
    struct Connection;
    struct Loop;
    ServerLimits limits_;
    Handler handler_;
    AccessLog log_;
    int listenFd_ = -1;
    int port_ = 0;
    std::string urlHost_;
};

// "[::1]" for IPv6 addresses, the text unchanged otherwise.
std::string bracketIfIPv6(const std::string& address);

}  // namespace ksrv
