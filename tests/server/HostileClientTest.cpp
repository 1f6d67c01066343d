// kaloa-server under clients that misbehave: huge heads, slow or silent
// connections, a thousand at once, and a stop signal in the middle of it all.
// Loopback only; every case is bounded in connections and in time.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ServerHarness.h"

// Passed to posix_spawn below, so that the child gets this process's environment.
extern char** environ;

namespace {
using namespace srvtest;
using Clock = std::chrono::steady_clock;

// Based on the steady clock, so a change of the system time cannot stretch or cut a limit.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Closes its descriptors when the scope ends, including when a failed ASSERT returns early. Pass
// it by reference: a copy would close the same numbers a second time.
struct Sockets {
    std::vector<int> fds;
    ~Sockets() {
        for (int fd : fds) ::close(fd);
    }
};

// Opens `n` connections and sends `text` on each (without reading anything).
void openAndSend(Sockets& s, int port, int n, const std::string& text) {
    for (int i = 0; i < n; ++i) {
        int fd = connectLoopback(port);
        ASSERT_GE(fd, 0) << "connection " << i;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test program. An empty text leaves the connection silent.
        if (!text.empty()) ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        s.fds.push_back(fd);
    }
}

// Reads until EOF or `limit`; true on EOF.
bool readUntilClosed(int fd, std::string& got, double limit) {
    const auto start = Clock::now();
    char buf[4096];
    // Polls in steps of 50 ms so that the limit is noticed even when nothing arrives. A reset
    // counts as closed just like a normal end, and whatever came before stays in `got`.
    while (secondsSince(start) < limit) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return true;
        got.append(buf, size_t(n));
    }
    return false;
}

// User and system time of a process so far.
double cpuSeconds(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the program name in parentheses and may itself hold spaces or brackets,
    // so counting starts after the last ')'. The next field is number 3, which is why the loop
    // begins there; 14 and 15 are user and system time in clock ticks.
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && in >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

class HostileClients : public ::testing::Test {
protected:
    TempDir temp{"hostile"};
    RunningServer server;
    int port = 0;

    // Each test calls this itself, because some need extra arguments. The movie is written under
    // content/movies but requested as /app/kaloa/big.mp4. If the start fails, the ASSERT leaves
    // only this helper and port stays 0.
    void startServer(std::vector<std::string> extra = {}) {
        writeFile(temp.path / "content/movies/big.mp4", movieBytes(8 << 20));
        std::vector<std::string> args = {"--content", (temp.path / "content").string(), "--inbox",
                                         (temp.path / "inbox").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string failure;
        ASSERT_TRUE(server.start(args, failure)) << failure;
        port = server.port();
    }
};

TEST_F(HostileClients, OversizedHeadsAreRefusedEarly) {
    startServer();
    // The 150 short fields come to just 1540 bytes, so that case is about the number of fields,
    // while longField puts its 40 KiB into a single one.
    std::string manyFields, longField(40 * 1024, 'a');
    for (int i = 0; i < 150; ++i) manyFields += "X-F" + std::to_string(i) + ": v\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"150 fields", "GET / HTTP/1.1\r\nHost: x\r\n" + manyFields + "\r\n", 431},
        {"one 40 KiB field", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + longField + "\r\n\r\n", 431},
        {"10 KiB request line", "GET /" + std::string(10 * 1024, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"no HTTP version", "GET /\r\n\r\n", 400},
        {"folded field", "GET / HTTP/1.1\r\nHost: x\r\n  folded\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connectLoopback(port);
        ASSERT_GE(fd, 0);
        ::send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
        std::string raw;
        // A refusal needs both parts: the right status and a closed connection. An answer on a
        // connection left open fails here after 5 seconds.
        EXPECT_TRUE(readUntilClosed(fd, raw, 5)) << "the connection stays open";
        EXPECT_EQ(parseReply(raw).status, c.status) << raw.substr(0, 200);
        ::close(fd);
    }

    // A head that never ends: the server answers long before 4 MiB have gone
    // out, instead of buffering all of it.
    int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    const std::string start = "GET / HTTP/1.1\r\nHost: x\r\n";
    ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    std::size_t sent = 0;
    std::string raw;
    const auto t0 = Clock::now();
    // Three things end the flood: 4 MiB sent, 5 seconds gone, or a reaction from the server. Only
    // the last one lets the checks below pass.
    while (sent < (4u << 20) && secondsSince(t0) < 5) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        // Looked at before sending more: anything readable, or a hang-up, means the server has
        // made up its mind.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) break;
        // POLLOUT promises room for some bytes, not for the whole line of 1011, so the send must
        // not wait. It may take only part of the line, hence adding n and not the line's length.
        ssize_t n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        sent += size_t(n);
    }
    readUntilClosed(fd, raw, 5);
    ::close(fd);
    EXPECT_EQ(parseReply(raw).status, 431);
    EXPECT_LT(sent, 4u << 20) << "the whole flood was taken in";
    // And it still serves.
    EXPECT_EQ(request(port, "GET", "/app/kaloa/xmldata.xml").status, 200);
}

TEST_F(HostileClients, SlowClientsDoNotStarveOthers) {
    startServer();
    Sockets slow;
    // Half a request head each, never finished.
    openAndSend(slow, port, 100, "GET /app/kaloa/xmldata.xml HTTP/1.1\r\nHost: x\r\n");
    // Movie downloads that are never read, some from clients that half-closed.
    openAndSend(slow, port, 20, "GET /app/kaloa/big.mp4 HTTP/1.1\r\nHost: x\r\n\r\n");
    // Takes the last five descriptors, 119 down to 115, which are downloads because those were
    // opened after the 100 half requests. A half-closed connection stays readable at end of
    // stream, so a server that keeps polling it for input would spin.
    for (int i = 0; i < 5; ++i) ::shutdown(slow.fds[slow.fds.size() - 1 - size_t(i)], SHUT_WR);
    ::usleep(200 * 1000);

    // Waiting on them costs the server next to no processor time.
    const double cpuBefore = cpuSeconds(server.pid());
    ::usleep(500 * 1000);
    const double cpu = cpuSeconds(server.pid()) - cpuBefore;
    // Allows a fifth of the half second measured; a busy loop would use nearly all of it.
    EXPECT_LT(cpu, 0.1) << "the server spun for " << cpu << " s of 0.5 s";

    const auto t0 = Clock::now();
    int answered = 0;
    // One after another, so a single request held up by the slow clients already shows in the
    // total time.
    for (int i = 0; i < 20; ++i)
        if (request(port, "GET", "/app/kaloa/xmldata.xml").status == 200) ++answered;
    const double took = secondsSince(t0);
    EXPECT_EQ(answered, 20);
    EXPECT_LT(took, 2.0) << "20 requests beside 120 slow clients took " << took << " s";
    std::printf("20 requests beside 120 slow clients: %d answered in %.3f s\n", answered, took);
}

TEST_F(HostileClients, RequestAndIdleTimeLimits) {
    startServer({"--request-timeout", "1", "--idle-timeout", "1"});

    // A request that never completes gets 408 after the request time, even
    // when its client keeps dribbling bytes.
    int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    const auto t0 = Clock::now();
    std::string raw;
    const std::string dribble = "GET / HTTP/1.1\r\nX-Slow: ";
    // 24 bytes of head and 40 of filler at one per 100 ms would take about 6.4 seconds, far beyond
    // the one-second limit. The gaps are also shorter than the idle limit, so it is the request
    // time that has to end this.
    for (char c : dribble + std::string(40, 'z')) {
        if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
        pollfd p{fd, POLLIN, 0};
        // Sets the pace and watches for the answer at once: the wait runs its full 100 ms unless
        // the server replies or closes.
        if (::poll(&p, 1, 100) > 0) break;
    }
    EXPECT_TRUE(readUntilClosed(fd, raw, 5));
    const double took = secondsSince(t0);
    ::close(fd);
    EXPECT_EQ(parseReply(raw).status, 408) << raw;
    // The lower bound catches a server that gives up too early; the upper one leaves slack around
    // the one-second limit.
    EXPECT_GT(took, 0.8);
    EXPECT_LT(took, 2.5);

    // A silent connection, and one that goes quiet after an answer, are closed after the idle time.
    for (bool afterARequest : {false, true}) {
        SCOPED_TRACE(afterARequest ? "after a request" : "silent");
        int idle = connectLoopback(port);
        ASSERT_GE(idle, 0);
        if (afterARequest) {
            const std::string get = "GET /app/kaloa/xmldata.xml HTTP/1.1\r\nHost: x\r\n\r\n";
            ::send(idle, get.data(), get.size(), MSG_NOSIGNAL);
        }
        const auto t1 = Clock::now();
        std::string got;
        EXPECT_TRUE(readUntilClosed(idle, got, 5)) << "still open after 5 s";
        // The time runs from after the request was sent, so the second round covers both the
        // answer and the idle wait.
        EXPECT_LT(secondsSince(t1), 2.5);
        if (afterARequest) {
            EXPECT_EQ(parseReply(got).status, 200);
        }
        ::close(idle);
    }
}

TEST_F(HostileClients, StopSignalEndsTheServerWithinASecond) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        // A fresh server for each signal, since the first round ends with its process gone. The
        // fixture's own server is not started in this test.
        RunningServer s;
        std::string failure;
        writeFile(temp.path / "content/movies/big.mp4", movieBytes(8 << 20));
        ASSERT_TRUE(s.start({"--content", (temp.path / "content").string()}, failure)) << failure;
        // Holds 30 half requests, 10 unread downloads and 10 silent connections. They stay open
        // until the end of the round, so the server has to exit with all 50 still connected.
        Sockets hostile;
        openAndSend(hostile, s.port(), 30, "GET / HTTP/1.1\r\nHost: x\r\n");
        openAndSend(hostile, s.port(), 10, "GET /app/kaloa/big.mp4 HTTP/1.1\r\nHost: x\r\n\r\n");
        openAndSend(hostile, s.port(), 10, "");
        ::usleep(200 * 1000);

        const auto t0 = Clock::now();
        ::kill(s.pid(), sig);
        int status = 0;
        // waitpid with WNOHANG gives 0 while the process runs. Asking every 5 ms for at most 5
        // seconds turns a server that hangs into a failure and not a stuck test.
        pid_t done = 0;
        while ((done = ::waitpid(s.pid(), &status, WNOHANG)) == 0 && secondsSince(t0) < 5) ::usleep(5000);
        const double took = secondsSince(t0);
        ASSERT_EQ(done, s.pid()) << "still running after 5 s";
        // WIFEXITED is false for a process killed by the signal itself, so the server has to catch
        // it and exit with 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_LT(took, 1.0) << "took " << took << " s";
        std::printf("exit %.3f s after the signal with 50 hostile connections open\n", took);
        s.stop();
    }
}

TEST_F(HostileClients, AThousandConcurrentRequestsAreAllAnswered) {
    constexpr int kClients = 1000;
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_max < kClients + 100) GTEST_SKIP() << "the descriptor limit is too low for 1000 connections";
    // Raises the soft limit to at most 1200 and never lowers it: soft 1024 with hard 4096 becomes
    // 1200. This comes before the start because a child process inherits the limits, and the
    // server needs a descriptor per connection too.
    lim.rlim_cur = std::max<rlim_t>(lim.rlim_cur, std::min<rlim_t>(lim.rlim_max, kClients + 200));
    setrlimit(RLIMIT_NOFILE, &lim);
    startServer();

    // Every connection is opened at once (non-blocking), then each sends its
    // request as soon as it is connected.
    const std::string get = "GET /app/kaloa/xmldata.xml HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    int ep = epoll_create1(EPOLL_CLOEXEC);
    struct Client {
        int fd = -1;
        bool sent = false, done = false;
        std::string got;
    };
    std::vector<Client> clients(kClients);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto t0 = Clock::now();
    for (int i = 0; i < kClients; ++i) {
        // A non-blocking connect normally returns before the connection stands, so its result is
        // not looked at. EPOLLOUT later tells that the socket can be written.
        clients[i].fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(clients[i].fd, 0);
        ::connect(clients[i].fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN;
        // Carries the index into `clients`, so an event leads straight to its state.
        ev.data.u32 = uint32_t(i);
        epoll_ctl(ep, EPOLL_CTL_ADD, clients[i].fd, &ev);
    }
    int answered = 0, finished = 0;
    epoll_event events[256];
    while (finished < kClients && secondsSince(t0) < 10) {
        int n = epoll_wait(ep, events, 256, 100);
        for (int k = 0; k < n; ++k) {
            Client& c = clients[events[k].data.u32];
            if (c.done) continue;
            if (!c.sent && (events[k].events & EPOLLOUT)) {
                c.sent = ::send(c.fd, get.data(), get.size(), MSG_NOSIGNAL) == ssize_t(get.size());
                epoll_event ev{};
                // Drops EPOLLOUT once the request is out. The events are level-triggered, so a
                // writable socket would otherwise wake every epoll_wait at once.
                ev.events = EPOLLIN;
                ev.data.u32 = events[k].data.u32;
                epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
            }
            if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                char buf[2048];
                ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
                // One read per event is enough, because remaining data is reported again on the
                // next wait.
                if (got > 0) {
                    c.got.append(buf, size_t(got));
                    continue;
                }
                // No data yet is not an end. What gets past this line is end of stream or a real
                // error, and both finish the client.
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                c.done = true;
                ++finished;
                // Parsed only now: with "Connection: close" the end of the stream is what shows
                // that the answer is complete.
                if (parseReply(c.got).status == 200) ++answered;
                epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
            }
        }
    }
    const double took = secondsSince(t0);
    // Covers all clients, including those still unfinished when the 10 seconds ran out.
    for (Client& c : clients) ::close(c.fd);
    ::close(ep);
    EXPECT_EQ(answered, kClients) << "answered within " << took << " s";
    RecordProperty("seconds", std::to_string(took));
    std::printf("%d of %d concurrent requests answered in %.3f s\n", answered, kClients, took);
}

// A parent that reads the start line and then never the request log (as a
// launcher that only waits for the port does) must not stop the server.
TEST(RequestLog, AnUnreadLogNeverStopsTheServer) {
    TempDir temp("unread-log");
    int out[2];
    // Close-on-exec keeps the pipe's original ends out of the server. The copy made by dup2 as
    // descriptor 1 does not carry the flag, so standard output stays open there.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {serverBinary(), "--port", "0", "--content", temp.path.string()};
    // Points into the strings of `args`, which must therefore stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // Read byte by byte, up to the mark and no further. The parent's copy of the write end is
    // closed by now, so if the server dies early the read reports end of file and the loop ends.
    std::string start;
    char c;
    while (start.find("/ content") == std::string::npos && ::read(out[0], &c, 1) == 1) start += c;
    const auto colon = start.rfind(':', start.find("/ content"));
    const int port = std::atoi(start.c_str() + colon + 1);
    ASSERT_GT(port, 0) << start;

    // About 60 bytes a line: 3000 answers are far more than a pipe holds.
    int answered = 0;
    const auto t0 = Clock::now();
    // 3000 lines of 60 bytes are 180000 bytes, against the 65536 a Linux pipe holds by default. A
    // server that blocks on its log stops answering partway, and the first bad answer ends the
    // loop.
    while (answered < 3000 && secondsSince(t0) < 20) {
        int fd = connectLoopback(port);
        if (fd < 0) break;
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const std::string get = "GET /app/kaloa/xmldata.xml HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
        std::string raw;
        readUntilClosed(fd, raw, 3);
        ::close(fd);
        if (parseReply(raw).status != 200) break;
        ++answered;
    }
    // An EXPECT, so that a failure still goes on to stop the child below.
    EXPECT_EQ(answered, 3000);
    const auto stopAt = Clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && secondsSince(stopAt) < 5) ::usleep(5000);
    // A server that ignores SIGTERM is killed and reaped, so no process outlives the test. The
    // time check that follows still reports the failure.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_LT(secondsSince(stopAt), 1.0);
    ::close(out[0]);
}

TEST(RequestLog, PathsAreEscapedAndIPv6AddressesBracketed) {
    TempDir temp("reqlog");
    RunningServer s;
    std::string failure;
    ASSERT_TRUE(s.start({"--content", temp.path.string()}, failure)) << failure;
    // A path that would forge a second log line if written as it decodes.
    request(s.port(), "GET", "/x%0A127.0.0.1%20GET%20/forged%20200%201");
    // The expected size is taken from a second unknown path, so the 404 body must have the same
    // length whichever path was asked for.
    EXPECT_TRUE(s.logHas("127.0.0.1 GET /x%0A127.0.0.1%20GET%20/forged%20200%201 404 " +
                         std::to_string(request(s.port(), "GET", "/x").body.size())))
        << s.output();
    // Had the path been logged decoded, its %0A would start a new line with exactly this text.
    EXPECT_EQ(s.output().find("\n127.0.0.1 GET /forged"), std::string::npos) << s.output();
    s.stop();

    int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 six{};
    six.sin6_family = AF_INET6;
    six.sin6_addr = in6addr_loopback;
    // Binding to ::1 with port 0 takes any free port, so this fails only when the machine cannot
    // use the address. The skip comes after the escaping checks, which have run by then.
    const bool haveIPv6 = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&six), sizeof six) == 0;
    if (probe >= 0) ::close(probe);
    if (!haveIPv6) GTEST_SKIP() << "no IPv6 loopback on this machine";

    RunningServer v6;
    ASSERT_TRUE(v6.start({"--bind", "::1", "--content", temp.path.string()}, failure)) << failure;
    // An IPv6 address contains colons itself, so the brackets are what separates it from the port.
    EXPECT_NE(v6.output().find("listening on http://[::1]:" + std::to_string(v6.port()) + "/"), std::string::npos)
        << v6.output();
    Reply r = request(v6.port(), "GET", "/app/kaloa/xmldata.xml", {}, "", true);
    EXPECT_EQ(r.status, 200);
    // The client's address in the log line has to be bracketed in the same way as in the start
    // line.
    EXPECT_TRUE(v6.logHas("[::1] GET /app/kaloa/xmldata.xml 200 " + std::to_string(r.body.size()))) << v6.output();
}

}  // namespace
