/*
 * Runs an HTTP client against a server inside the test process, so no outside network is needed.
 * The fixture sets up canned replies and starts the server; fetch() then turns the client's
 * callback style into a blocking call by alternating waitForAny() and dispatch() until the reply
 * lands. Cases that need a peer which accepts a connection but stays mute use SilentListener
 * instead. Callbacks are expected to run inside dispatch() on the test's own thread, which is why
 * they write to captured locals without a lock.
 */
#include "engine/net/HttpClient.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using eng::HttpRequest;
using eng::HttpResponse;
using Clock = std::chrono::steady_clock;

// The return value is read before the listener's destructor closes the socket, so the caller gets
// a number that was valid a moment ago and now refuses connections.
int closedPort() {
    SilentListener l;
    return l.port;  // closed again when `l` goes away
}

class HttpClientTest : public ::testing::Test {
protected:
    // Routes go in before start(), because the server thread reads the route table without a lock.
    void SetUp() override {
        using Req = LoopbackServer::Request;
        using Reply = LoopbackServer::Reply;
        // Echoes the x-probe header. Without that header the body is "hello " with its trailing
        // space, which the expected bodies below rely on.
        server.route("/ok", [](const Req& req) { return Reply{200, "hello " + req.header("x-probe")}; });
        server.route("/missing", [](const Req&) { return Reply{404, "not here"}; });
        server.route("/broken", [](const Req&) { return Reply{500, ""}; });
        server.route("/moved", [](const Req&) {
            Reply r{302, ""};
            r.headers = {"Location: /ok"};
            return r;
        });
        server.route("/tofile", [](const Req&) {
            Reply r{302, ""};
            r.headers = {"Location: file:///etc/hostname"};
            return r;
        });
        // 5000 bytes lies above the 1024 cap used below and exactly at the cap of 5000.
        server.route("/big", [](const Req&) { return Reply{200, std::string(5000, 'x')}; });
        // No Content-Length: the cap must hold while the body streams in.
        server.route("/bigchunked", [](const Req&) {
            Reply r{200, std::string(5000, 'y')};
            r.chunked = true;
            return r;
        });
        server.start();
    }
    // Callbacks hold references to locals of the test body, which are gone by now, so a pending
    // one must be dropped and not delivered.
    void TearDown() override { client.shutdown(); }

    // Issues one GET and pumps dispatch() like the main loop until it is delivered.
    HttpResponse fetch(HttpRequest req, int maxMs = 5000) {
        std::optional<HttpResponse> got;
        client.get(std::move(req), [&](const HttpResponse& r) { got = r; });
        const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
        while (!got && Clock::now() < deadline) {
            // The short wait bounds each pass, so the deadline is looked at again about every 50
            // ms even when nothing arrives.
            client.waitForAny(50);
            client.dispatch();
        }
        EXPECT_TRUE(got.has_value()) << "no reply for " << req.url;
        // After a timeout the caller gets a default response, so its own checks still run and fail
        // with their messages.
        return got.value_or(HttpResponse{});
    }

    // Declared before the client, hence destroyed after it: the server is still up while the
    // client goes away.
    LoopbackServer server;
    eng::HttpClient client;
};

TEST_F(HttpClientTest, RepliesAndFailuresAreReportedAsSuch) {
    // An HTTP error and a transport error are separate outcomes. A 404 keeps its status and body
    // and leaves the error text empty; a refused connection has status 0 and an error text. The
    // redirect to file: shows both at once, status 302 from the hop that was answered plus an
    // error for the one refused.
    struct Case {
        const char* name;
        std::string url;
        bool ok;
        long status;
        std::string body;
        bool transportError;
    };
    const Case cases[] = {
        {"success", server.url("/ok"), true, 200, "hello ", false},
        {"not found", server.url("/missing"), false, 404, "not here", false},
        {"server error", server.url("/broken"), false, 500, "", false},
        {"redirect followed", server.url("/moved"), true, 200, "hello ", false},
        {"redirect off http", server.url("/tofile"), false, 302, "", true},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", false, 0, "", true},
        {"not http", "file:///etc/hostname", false, 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest req;
        req.url = c.url;
        req.connectTimeoutMs = 1000;
        const HttpResponse r = fetch(req);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(!r.error.empty(), c.transportError) << r.error;
    }
}

TEST_F(HttpClientTest, SendsRequestHeaders) {
    HttpRequest req;
    req.url = server.url("/ok");
    // Sent in mixed case; the server lower-cases header names, so its handler finds this as
    // "x-probe".
    req.headers = {"X-Probe: 42"};
    EXPECT_EQ(fetch(req).body, "hello 42");
}

TEST_F(HttpClientTest, BodyOverTheCapIsAnErrorNotATruncatedSuccess) {
    // The first path announces Content-Length 5000 up front, the second sends chunks without a
    // total, so the cap is tested both ways.
    for (const char* path : {"/big", "/bigchunked"}) {
        SCOPED_TRACE(path);
        HttpRequest req;
        req.url = server.url(path);
        req.maxBodyBytes = 1024;
        const HttpResponse r = fetch(req);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }
    HttpRequest exact;
    exact.url = server.url("/big");
    // The cap is inclusive: a body of exactly 5000 bytes still succeeds.
    exact.maxBodyBytes = 5000;
    EXPECT_EQ(fetch(exact).body.size(), 5000u);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    SilentListener silent;
    HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(silent.port) + "/";
    // The client must give up by itself at 300 ms. Had fetch() run out first, after 5000 ms, the
    // default response would carry no error text and the time bound of 3 s would fail too.
    req.totalTimeoutMs = 300;
    const auto start = Clock::now();
    const HttpResponse r = fetch(req, 5000);
    const auto took = Clock::now() - start;
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsideDispatchOnTheCallingThread) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id ranOn;
    HttpRequest req;
    req.url = server.url("/ok");
    client.get(req, [&](const HttpResponse&) {
        ++calls;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(client.inFlight(), 1u);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Ends when nothing is in flight, so the count checked afterwards is final.
    while (client.inFlight() > 0 && Clock::now() < deadline) {
        client.waitForAny(1000);
        EXPECT_EQ(calls, 0);  // ready, but not delivered until dispatch()
        client.dispatch();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, RequestMadeInsideACallbackIsDeliveredLater) {
    std::vector<std::string> bodies;
    HttpRequest req;
    req.url = server.url("/ok");
    client.get(req, [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        client.get(req, [&](const HttpResponse& r2) { bodies.push_back(r2.body + "again"); });
        // The request being delivered has already left the count; the 1 is the request just made.
        EXPECT_EQ(client.inFlight(), 1u);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (bodies.size() < 2 && Clock::now() < deadline) {
        client.waitForAny(100);
        client.dispatch();
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello ", "hello again"}));
}

TEST_F(HttpClientTest, ShutdownDropsPendingCallbacksAndTheClientStaysUsable) {
    SilentListener silent;
    bool called = false;
    HttpRequest hang;
    hang.url = "http://127.0.0.1:" + std::to_string(silent.port) + "/";
    client.get(hang, [&](const HttpResponse&) { called = true; });
    const auto start = Clock::now();
    client.shutdown();
    // The hanging request must not hold shutdown() up until a timeout.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    // Gives a callback that was wrongly kept its chance to run.
    client.dispatch();
    EXPECT_FALSE(called);
    EXPECT_EQ(client.inFlight(), 0u);

    HttpRequest again;
    again.url = server.url("/ok");
    EXPECT_TRUE(fetch(again).ok());
}

TEST_F(HttpClientTest, WaitForAnyReturnsAtOnceWithNothingInFlight) {
    const auto start = Clock::now();
    client.waitForAny(2000);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
