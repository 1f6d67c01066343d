/*
 * Serves HTTP on a single thread: listen() binds the socket, and run() builds a Loop that waits on
 * epoll for the listening socket, the stop signals and the clients. A connection's bytes go from
 * readable() into its buffer, process() cuts requests out of it and calls the handler, and
 * answer() queues the result for flush(). Once sent, the connection goes back to reading or
 * lingers briefly before it is closed. A periodic sweep ends connections that exceed their time
 * limits. The handler runs inside the loop, so while it works nobody else is served.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ksrv {

namespace {

using Clock = std::chrono::steady_clock;

// Size of the stack buffer for one recv; with kChunksPerWake a client gets at most 256 KiB read
// per wake-up.
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kSendfileChunk = 1 << 20;
constexpr auto kLingerTime = std::chrono::milliseconds(2000);
// 4 MiB: the most that is read and thrown away from one client after its last answer.
constexpr std::size_t kLingerBytes = 4 << 20;
// Bounds the recv calls, and separately the send and sendfile calls, that one connection gets per
// turn. Epoll is level-triggered here, so unfinished work is reported again on the next wait.
constexpr int kChunksPerWake = 16;
// Also the epoll_wait timeout, so time limits are noticed about this much late at worst on an idle
// server.
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
// The kernel caps this at net.core.somaxconn; asking for more costs nothing.
constexpr int kBacklog = 65535;

struct PeerAddress {
    std::string text;
    bool loopback = false;
};

PeerAddress describePeer(const sockaddr_storage& ss) {
    PeerAddress p;
    char buf[INET6_ADDRSTRLEN] = "";
    if (ss.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(ss);
        inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
        p.loopback = (ntohl(a.sin_addr.s_addr) >> 24) == 127;
    } else if (ss.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(ss);
        if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) {
            in_addr v4;
            // The IPv4 address sits in the last 4 of the 16 bytes.
            std::memcpy(&v4, a.sin6_addr.s6_addr + 12, 4);
            inet_ntop(AF_INET, &v4, buf, sizeof buf);
            p.loopback = (ntohl(v4.s_addr) >> 24) == 127;
        } else {
            inet_ntop(AF_INET6, &a.sin6_addr, buf, sizeof buf);
            p.loopback = IN6_IS_ADDR_LOOPBACK(&a.sin6_addr);
        }
    }
    p.text = buf;
    return p;
}

bool parseContentLength(const std::string& v, std::uint64_t& out) {
    // 19 digits always fit into 64 unsigned bits, so overflow cannot occur. from_chars takes no
    // sign or leading space, and the end check refuses trailing text such as "12a".
    if (v.empty() || v.size() > 19) return false;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

HttpResponse plainAnswer(int status, const std::string& text) {
    HttpResponse r;
    r.status = status;
    r.set("Content-Type", "text/plain; charset=utf-8");
    r.body = text + "\n";
    return r;
}

}  // namespace

std::string bracketIfIPv6(const std::string& address) {
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// Goes from Reading to Writing, then back to Reading or on to Lingering; Closed can follow from
// each of them. The members up to lastActivity serve reading, the rest serve the answer being
// sent.
struct HttpServer::Connection {
    enum class State { Reading, Writing, Lingering, Closed };
    int fd = -1;
    PeerAddress peer;
    State state = State::Reading;
    // Bytes received and not yet consumed; may hold a partial request or several complete ones.
    std::string in;
    // Set once the head of the request at the front of `in` is parsed; headBytes, bodyLength and
    // request are then valid while the body is awaited.
    bool haveHead = false;
    std::size_t headScanned = 0;  // bytes of `in` already searched for a line end
    bool requestLineSeen = false;
    std::size_t headBytes = 0;
    std::uint64_t bodyLength = 0;
    HttpRequest request;
    // requestStart is fixed at a request's first byte, so trickling bytes cannot extend
    // requestTimeout; lastActivity moves with progress and serves the other limits.
    Clock::time_point requestStart, lastActivity;

    // The serialized head plus an in-memory body; a file body follows it through sendfile.
    std::string out;
    std::size_t outPos = 0;
    std::size_t lingerBytes = 0;
    std::shared_ptr<FileBody> file;
    off_t fileOffset = 0;
    std::uint64_t fileLeft = 0;
    bool keepAlive = true;
};

// The state of one run(). Everything in it belongs to the thread that called run(), so there is no
// locking.
struct HttpServer::Loop {
    HttpServer& server;
    int epfd = -1;
    int sigfd = -1;
    bool listening = false;
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    // Closed connections live until the end of the loop turn, so callers up
    // the stack can still look at their state.
    std::vector<std::unique_ptr<Connection>> closed;

    explicit Loop(HttpServer& s) : server(s) {}
    ~Loop() {
        // The global ::close, not the member close(), which would erase from the map being walked.
        for (auto& [fd, c] : connections) ::close(fd);
        if (sigfd >= 0) ::close(sigfd);
        if (epfd >= 0) ::close(epfd);
    }

    void watch(int fd, std::uint32_t events, int op) {
        epoll_event ev{};
        ev.events = events;
        ev.data.fd = fd;
        epoll_ctl(epfd, op, fd, &ev);
    }

    void setListening(bool on) {
        // Keeps ADD and DEL strictly alternating. While off, new clients wait in the kernel's
        // backlog.
        if (on == listening) return;
        listening = on;
        watch(server.listenFd_, EPOLLIN, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL);
    }

    // May be called from deep inside flush() or process(): the object moves to `closed`, so the
    // caller's reference stays valid until the turn ends. After any call that can reach this,
    // check c.state before going on. Closing the descriptor also takes it out of epoll.
    void close(Connection& c) {
        if (c.state == Connection::State::Closed) return;
        c.state = Connection::State::Closed;
        auto it = connections.find(c.fd);
        closed.push_back(std::move(it->second));
        // Erased before the descriptor is closed, because the kernel may hand out the same number
        // to the next accept.
        connections.erase(it);
        ::close(c.fd);
        // There is room again, so accepting resumes if the connection limit or a shortage had
        // stopped it.
        if (connections.size() < server.limits_.maxConnections) setListening(true);
    }

    void acceptAll() {
        while (connections.size() < server.limits_.maxConnections) {
            sockaddr_storage ss{};
            socklen_t len = sizeof ss;
            int fd = ::accept4(server.listenFd_, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors: stop accepting until a connection ends or the next sweep.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) setListening(false);
                // Usually EAGAIN, meaning the backlog is empty. After other errors the listening
                // socket stays ready if clients still wait, and epoll reports it again.
                return;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->peer = describePeer(ss);
            c->lastActivity = Clock::now();
            watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
            connections.emplace(fd, std::move(c));
        }
        // Reached at the connection limit. Without this the level-triggered listening socket would
        // wake the loop over and over with nothing to be done.
        setListening(false);
    }

    // Queues the answer; `closeAfter` ends the connection once it is sent.
    void answer(Connection& c, HttpResponse res, bool closeAfter) {
        // A HEAD answer keeps the Content-Length of the full body but sends none of it.
        const bool head = c.request.method == "HEAD";
        c.keepAlive = !closeAfter && c.request.keepAlive();
        if (server.log_) server.log_(c.request, res);
        c.out = serializeHead(res, c.keepAlive);
        c.outPos = 0;
        c.file.reset();
        c.fileLeft = 0;
        if (!head) {
            if (res.file) {
                c.file = res.file;
                c.fileOffset = off_t(res.fileOffset);
                c.fileLeft = res.fileLength;
            } else {
                c.out += res.body;
            }
        }
        c.state = Connection::State::Writing;
        c.lastActivity = Clock::now();
        // Not RDHUP: a client that half-closed and never reads would wake the loop for ever.
        watch(c.fd, EPOLLOUT, EPOLL_CTL_MOD);
        // Tries to send at once, since the socket usually has room. On return the connection may
        // be in any state, even Closed.
        flush(c);
    }

    // Always closes afterwards: once a request is refused, where the next one would begin in the
    // buffer is no longer certain.
    void refuse(Connection& c, int status, const std::string& text) {
        // Gives the log a method to show when the head failed before one was stored.
        if (c.request.method.empty()) c.request.method.assign(1, '-');
        answer(c, plainAnswer(status, text), true);
    }

    // Handles every complete request already buffered, in order.
    void process(Connection& c) {
        // answer() puts the state back to Reading when the whole answer went out at once, and the
        // next buffered request follows. If the socket is full the state stays Writing, the loop
        // ends, and the rest waits for run().
        while (c.state == Connection::State::Reading) {
            if (!c.haveHead) {
                if (c.in.empty()) return;
                // Parse again only when a line has ended or a limit is passed, so a
                // head sent a byte at a time costs no more than one sent whole.
                const bool newLine = c.in.find('\n', c.headScanned) != std::string::npos;
                c.headScanned = c.in.size();
                c.requestLineSeen = c.requestLineSeen || newLine;
                // Until a line has ended the shorter request-line limit applies, afterwards the
                // one for the whole head. Going past it forces a parse, which then answers 414 or
                // 431.
                const std::size_t cap = c.requestLineSeen ? server.limits_.head.maxHeaderBytes
                                                          : server.limits_.head.maxRequestLine;
                if (!newLine && c.in.size() <= cap) return;
                // Starts from a fresh request, so nothing from the previous one on this connection
                // carries over.
                c.request = HttpRequest();
                HeadParse p = parseRequestHead(c.in, server.limits_.head, c.request);
                if (p.kind == HeadParse::Kind::NeedMore) return;
                if (p.kind == HeadParse::Kind::Error) return refuse(c, p.errorStatus, p.errorText);
                c.haveHead = true;
                c.headBytes = p.headBytes;
                c.request.peer = c.peer.text;
                c.request.peerIsLoopback = c.peer.loopback;
                // Content-Length is the one way a body is measured here. A chunked body would
                // otherwise count as absent and its bytes be read as the next request.
                if (!c.request.header("transfer-encoding").empty())
                    return refuse(c, 411, "send the body with a Content-Length");
                const std::string len = c.request.header("content-length");
                c.bodyLength = 0;
                if (!len.empty() && !parseContentLength(len, c.bodyLength))
                    return refuse(c, 400, "malformed Content-Length");
                // Comes before bodyLength enters the sums below, as a 19-digit length is still
                // possible at this point.
                if (c.bodyLength > server.limits_.maxBody)
                    return refuse(c, 413, "the body is larger than " + std::to_string(server.limits_.maxBody / 1024) +
                                              " KiB");
                // Clients that ask first (curl does for bodies over 1 KiB) get the go-ahead
                // instead of waiting a second for it.
                const bool bodyPending = c.in.size() < c.headBytes + c.bodyLength;
                // Reached once per request, because haveHead is set by now. In the Reading state
                // no earlier answer is pending, so the direct send cannot land in the middle of
                // one.
                if (bodyPending && c.request.minorVersion == 1 && c.request.header("expect") == "100-continue") {
                    static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                    ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
                }
            }
            if (c.in.size() < c.headBytes + c.bodyLength) return;
            c.request.body = c.in.substr(c.headBytes, std::size_t(c.bodyLength));
            // What remains belongs to the next request: with a 100-byte head, a 20-byte body and
            // 150 bytes buffered, 30 stay. The scan state is reset below so that they are searched
            // from the start.
            c.in.erase(0, c.headBytes + std::size_t(c.bodyLength));
            c.haveHead = false;
            c.headScanned = 0;
            c.requestLineSeen = false;
            HttpResponse res;
            // A std::exception from the handler costs that request a 500; the loop and the
            // connection carry on.
            try {
                res = server.handler_(c.request);
            } catch (const std::exception& e) {
                res = plainAnswer(500, "internal error");
            }
            answer(c, std::move(res), false);
        }
    }

    void readable(Connection& c) {
        char buf[kReadChunk];
        // A few chunks per wake-up: a client that sends without pause gets its
        // turn again on the next one, after the others.
        for (int chunks = 0; chunks < kChunksPerWake; ++chunks) {
            // process() may have changed the state in the previous round. While an answer is still
            // being written nothing more is read, which holds back a client that sends faster than
            // it reads.
            if (c.state != Connection::State::Reading && c.state != Connection::State::Lingering) return;
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n == 0) return close(c);  // peer finished; nothing half-read is worth answering
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EINTR) continue;
                return close(c);
            }
            // Discarded; a client that keeps sending does not extend the linger.
            if (c.state == Connection::State::Lingering) {
                c.lingerBytes += std::size_t(n);
                if (c.lingerBytes > kLingerBytes) return close(c);
                continue;
            }
            c.lastActivity = Clock::now();
            // An empty buffer means these are the first bytes of a request, so its time limit
            // starts now.
            if (c.in.empty()) c.requestStart = c.lastActivity;
            c.in.append(buf, std::size_t(n));
            process(c);
        }
    }

    // Sends as much as the socket takes and may return early at any point; outPos, fileOffset and
    // fileLeft remember where to go on. The state changes only when everything is out.
    void flush(Connection& c) {
        int writes = 0;  // as in readable(): a fast reader waits its turn
        while (c.outPos < c.out.size()) {
            if (++writes > kChunksPerWake) return;
            ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EINTR) continue;
                return close(c);
            }
            c.outPos += std::size_t(n);
            c.lastActivity = Clock::now();
        }
        while (c.fileLeft > 0) {
            if (++writes > kChunksPerWake) return;
            // sendfile advances fileOffset itself. The minimum is taken in 64 bits before
            // narrowing, so a large file goes out in pieces of at most 1 MiB.
            ssize_t n = ::sendfile(c.fd, c.file->fd, &c.fileOffset, std::size_t(std::min<std::uint64_t>(c.fileLeft, kSendfileChunk)));
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EINTR) continue;
                return close(c);
            }
            // The promised Content-Length can no longer be met, and ending the connection is how
            // the client learns of it.
            if (n == 0) return close(c);  // the file shrank under us
            c.fileLeft -= std::uint64_t(n);
            c.lastActivity = Clock::now();
        }
        c.out.clear();
        c.outPos = 0;
        c.file.reset();
        if (!c.keepAlive) {
            // Read what the client still sends before closing, so the answer is
            // not lost to a reset.
            ::shutdown(c.fd, SHUT_WR);
            c.state = Connection::State::Lingering;
            c.lastActivity = Clock::now();
            watch(c.fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
            return;
        }
        c.state = Connection::State::Reading;
        // Requests already buffered behind this one start their time limit now, not when their
        // bytes arrived.
        c.requestStart = c.lastActivity = Clock::now();
        watch(c.fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
    }

    // Collects descriptors first and acts afterwards, because close() erases from the map. Each
    // descriptor lands in at most one list, so the lookups with at() find it.
    void sweep() {
        const auto now = Clock::now();
        const ServerLimits& L = server.limits_;
        std::vector<int> expired, slow;
        for (auto& [fd, c] : connections) {
            switch (c->state) {
                case Connection::State::Reading:
                    // A started request is measured from its first byte and gets a 408; a
                    // connection with nothing buffered is closed without an answer.
                    if (!c->in.empty() && now - c->requestStart > L.requestTimeout) slow.push_back(fd);
                    else if (c->in.empty() && now - c->lastActivity > L.idleTimeout) expired.push_back(fd);
                    break;
                case Connection::State::Writing:
                    if (now - c->lastActivity > L.sendStallTimeout) expired.push_back(fd);
                    break;
                case Connection::State::Lingering:
                    if (now - c->lastActivity > kLingerTime) expired.push_back(fd);
                    break;
                case Connection::State::Closed:
                    break;
            }
        }
        for (int fd : expired) close(*connections.at(fd));
        for (int fd : slow) {
            Connection& c = *connections.at(fd);
            if (c.state != Connection::State::Reading) continue;
            c.in.clear();
            c.haveHead = false;
            c.headScanned = 0;
            c.requestLineSeen = false;
            refuse(c, 408, "the request took too long");
        }
        // Retries accepting after a descriptor shortage, even if no connection of ours has ended.
        if (connections.size() < L.maxConnections) setListening(true);
    }

    // Returns the stop signal's number, or -1 when epoll or the signal descriptor fails. The
    // Loop's destructor cleans up in both cases.
    int run(const sigset_t& stopSignals) {
        epfd = epoll_create1(EPOLL_CLOEXEC);
        sigfd = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
        if (epfd < 0 || sigfd < 0) return -1;
        watch(sigfd, EPOLLIN, EPOLL_CTL_ADD);
        setListening(true);
        auto lastSweep = Clock::now();
        epoll_event events[256];
        while (true) {
            // The timeout lets the sweep run even when no client does anything. An interrupted
            // wait gives -1, which skips the event loop below.
            int n = epoll_wait(epfd, events, 256, int(kSweepEvery.count()));
            if (n < 0 && errno != EINTR) return -1;
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == sigfd) {
                    signalfd_siginfo info{};
                    if (::read(sigfd, &info, sizeof info) == ssize_t(sizeof info)) return int(info.ssi_signo);
                    continue;
                }
                if (fd == server.listenFd_) {
                    acceptAll();
                    continue;
                }
                auto it = connections.find(fd);
                if (it == connections.end()) continue;
                Connection& c = *it->second;
                if (c.state == Connection::State::Writing) {
                    // The client is gone in both directions or the socket failed, so the rest of
                    // the answer has no reader.
                    if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                        close(c);
                    } else {
                        flush(c);
                        // Those bytes are already in our buffer, so epoll would not report them
                        // again. If flush() left the connection writing, lingering or closed, this
                        // does nothing.
                        process(c);  // requests that came in behind the one just answered
                    }
                } else {
                    readable(c);
                }
            }
            // No reference to a connection is held at this point, so the closed ones can finally
            // be freed.
            closed.clear();
            const auto now = Clock::now();
            if (now - lastSweep >= kSweepEvery) {
                lastSweep = now;
                sweep();
                closed.clear();
            }
        }
    }
};

HttpServer::HttpServer(ServerLimits limits, Handler handler, AccessLog log)
    : limits_(limits), handler_(std::move(handler)), log_(std::move(log)) {}

HttpServer::~HttpServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

// Tries each address the resolver returns and keeps the first that binds. If none does, the text
// describes the last bind or listen failure.
std::string HttpServer::listen(const std::string& address, int port) {
    std::string host = address;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // An empty host passes null, which together with AI_PASSIVE means the wildcard address.
    if (int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return "cannot use the address " + address + ": " + gai_strerror(rc);
    std::string error = "no usable address for " + address;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        // SO_REUSEADDR only: a second server on the same port must fail, not share it.
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, kBacklog) != 0) {
            // The text is built before closing the socket, which could overwrite errno.
            error = "cannot listen on " + bracketIfIPv6(host) + ":" + service + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        // Asks the kernel for the address actually bound, so with port 0 port() reports the one
        // that was assigned.
        getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        port_ = ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(ss).sin6_port
                                                : reinterpret_cast<sockaddr_in&>(ss).sin_port);
        urlHost_ = bracketIfIPv6(describePeer(ss).text);
        listenFd_ = fd;
        freeaddrinfo(found);
        return "";
    }
    freeaddrinfo(found);
    return error;
}

int HttpServer::run(const sigset_t& stopSignals) {
    if (listenFd_ < 0) return -1;
    // Lives on the stack: leaving run() closes the client sockets, while the listening socket
    // stays open until the server is destroyed.
    Loop loop(*this);
    return loop.run(stopSignals);
}

}  // namespace ksrv
