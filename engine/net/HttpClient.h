#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
    long status = 0;     // HTTP status; 0 when no reply arrived
    std::string body;    // empty unless the transfer completed within the cap
    std::string error;   // transport failure (refused, timeout, body over cap); "" otherwise
    // A complete 2xx reply.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpRequest {
    std::string url;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBodyBytes = 1 << 20;
    std::vector<std::string> headers;  // "Name: value"
};

// GET requests over libcurl on one worker thread; replies are handed to the main
// thread, which runs the callbacks inside dispatch(). Only http and https.
class HttpClient {
public:
    HttpClient() = default;
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    // Starts the worker on first use (again after shutdown()).
    void get(HttpRequest req, std::function<void(const HttpResponse&)> onDone);
    // Runs the callbacks of finished requests, in completion order. A callback may
    // issue new requests; those are delivered by a later dispatch().
    void dispatch();
    // Requests whose callback has not run yet.
    std::size_t inFlight() const;
    // Blocks until a reply waits for dispatch() or maxMs passed; returns at once
    // when nothing is in flight or a reply is already waiting.
    void waitForAny(int maxMs);
    // Joins the worker; requests still running are aborted and their callbacks,
    // like those of replies not yet dispatched, are dropped.
    void shutdown();

private:
    struct Pending {
        HttpRequest req;
        std::function<void(const HttpResponse&)> onDone;
    };
    struct Finished {
        HttpResponse resp;
        std::function<void(const HttpResponse&)> onDone;
    };

    void run();
    void startLocked();

    mutable std::mutex mutex_;
    std::condition_variable readyCv_;
    std::deque<Pending> incoming_;
    std::deque<Finished> finished_;
    std::size_t inFlight_ = 0;
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM*, owned by the worker's lifetime
    std::thread worker_;
};

}  // namespace eng
