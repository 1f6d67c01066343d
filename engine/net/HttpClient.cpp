/*
 * Runs HTTP GET requests on one worker thread through a curl multi handle and hands the results
 * back on whichever thread calls dispatch. A request goes from get into incoming_, becomes a
 * Transfer owned by the worker, and ends as an entry in finished_. The mutex guards both queues,
 * the stop flag and the in-flight count, which drops when a result is dispatched, not when its
 * transfer ends. Callbacks run only from dispatch, so the owner has to keep calling it.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>

namespace eng {

namespace {

void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl keeps raw pointers to this object, its error buffer and its header list, so it stays at one
// heap address until the transfer is over. The handle must leave the multi handle before the
// destructor frees it.
struct Transfer {
    HttpRequest req;
    std::function<void(const HttpResponse&)> onDone;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool overCap = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

size_t writeBody(char* data, size_t size, size_t nmemb, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * nmemb;
    // The cap is inclusive: with a limit of 1000 and 900 bytes held, a chunk of 100 is accepted
    // and one of 101 aborts the transfer.
    if (t->body.size() + n > t->req.maxBodyBytes) {
        // A short count makes curl stop with CURLE_WRITE_ERROR: no truncated success.
        t->overCap = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// On false the caller drops the Transfer, whose destructor frees whatever was set up so far.
bool configure(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.req.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, t.req.connectTimeoutMs));
    // Curl takes 0 as no limit here, so the floor of 1 ms keeps a zero or negative setting from
    // switching the timeout off.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, t.req.totalTimeoutMs));
    // A stalled connection gives up well before the total timeout of a long reply.
    const long stallSeconds = std::clamp(t.req.totalTimeoutMs / 1000, 1L, 10L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    // The cast is to a signed type, so larger caps skip this option and rely on the count in
    // writeBody.
    if (t.req.maxBodyBytes <= static_cast<size_t>(INT64_MAX))
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.req.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    for (const auto& h : t.req.headers) {
        // A failed append returns null and leaves the old list intact, so it is kept in t.headers
        // for the destructor to free.
        curl_slist* next = curl_slist_append(t.headers, h.c_str());
        if (!next) return false;
        t.headers = next;
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return true;
}

// An HTTP error status such as 404 still counts as a completed transfer here: its body is returned
// and no error text is set. The cap is tested first because curl reports that abort merely as a
// write error.
HttpResponse resultOf(Transfer& t, CURLcode code) {
    HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "response body larger than " + std::to_string(t.req.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
    } else {
        r.body = std::move(t.body);
    }
    return r;
}

}  // namespace

HttpClient::~HttpClient() { shutdown(); }

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

// The caller must hold mutex_. If curl gives no multi handle, no thread is started and the next
// get tries again.
void HttpClient::startLocked() {
    if (worker_.joinable()) return;
    globalInitOnce();
    multi_ = curl_multi_init();
    if (!multi_) return;
    stop_ = false;
    worker_ = std::thread([this] { run(); });
}

void HttpClient::get(HttpRequest req, std::function<void(const HttpResponse&)> onDone) {
    std::lock_guard<std::mutex> lock(mutex_);
    startLocked();
    // Counted before the failure branch too, since dispatch takes one off for each result, failed
    // ones included.
    ++inFlight_;
    if (!multi_) {
        HttpResponse r;
        r.error = "HTTP client unavailable";
        finished_.push_back({std::move(r), std::move(onDone)});
        readyCv_.notify_all();
        return;
    }
    incoming_.push_back({std::move(req), std::move(onDone)});
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::dispatch() {
    std::deque<Finished> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the queue out lets callbacks run without the lock, so they can call get;
        // results that finish meanwhile wait for the next dispatch.
        ready.swap(finished_);
    }
    for (auto& f : ready) {
        {
            // Counted as delivered before the callback, so a request made inside it is
            // the only one left in flight.
            std::lock_guard<std::mutex> lock(mutex_);
            // A shutdown during this loop resets the count to zero, and the test keeps it from
            // wrapping round.
            if (inFlight_ > 0) --inFlight_;
        }
        if (f.onDone) f.onDone(f.resp);
    }
}

std::size_t HttpClient::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

// Only waits; the results stay queued until dispatch. An undelivered result makes it return at
// once.
void HttpClient::waitForAny(int maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (inFlight_ == 0 || !finished_.empty() || maxMs <= 0) return;
    readyCv_.wait_for(lock, std::chrono::milliseconds(maxMs),
                      [this] { return !finished_.empty() || inFlight_ == 0; });
}

void HttpClient::shutdown() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        stop_ = true;
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        // The thread is joined outside the lock, because run needs the mutex to see stop_.
        worker = std::move(worker_);
    }
    worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    incoming_.clear();
    // Results not yet dispatched are dropped here without their callbacks being called.
    finished_.clear();
    inFlight_ = 0;
    readyCv_.notify_all();
}

void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;

    auto finish = [&](std::unique_ptr<Transfer> t, HttpResponse resp) {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back({std::move(resp), std::move(t->onDone)});
        readyCv_.notify_all();
    };

    for (;;) {
        std::deque<Pending> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) break;
            fresh.swap(incoming_);
        }
        for (auto& p : fresh) {
            auto t = std::make_unique<Transfer>();
            t->req = std::move(p.req);
            t->onDone = std::move(p.onDone);
            // A request that cannot start still goes through finish, so its callback is called
            // with an error.
            if (!configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResponse r;
                r.error = "could not start the request";
                finish(std::move(t), std::move(r));
                continue;
            }
            CURL* key = t->easy;
            active.emplace(key, std::move(t));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message is invalid once its handle is removed, so the handle and result code are
            // copied out first.
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi, easy);
            HttpResponse r = resultOf(*t, code);
            finish(std::move(t), std::move(r));
        }
        // Wakes early for curl's own timers, for new requests and for shutdown.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Unfinished transfers are detached before clear destroys them, and their callbacks are not
    // called.
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
}

}  // namespace eng
