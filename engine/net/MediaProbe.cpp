/*
 * Opens a media address or path with libavformat and takes the length from the container, giving
 * -1 on failure. One deadline set on entry bounds the probe: libavformat polls pastDeadline()
 * while it blocks, and that also watches the caller's abort flag.
 */
#include "engine/net/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <chrono>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

struct Limits {
    Clock::time_point deadline;
    const std::atomic<bool>* abort;
};

// Returning 1 makes libavformat give up the blocking operation, 0 lets it go on.
int pastDeadline(void* opaque) {
    const auto* limits = static_cast<const Limits*>(opaque);
    if (limits->abort && limits->abort->load()) return 1;
    return Clock::now() >= limits->deadline ? 1 : 0;
}

}  // namespace

double probeMediaDuration(const std::string& urlOrPath, int timeoutMs, const std::atomic<bool>* abort) {
    if (urlOrPath.empty()) return -1;
    timeoutMs = std::max(timeoutMs, 1);
    Limits limits{Clock::now() + std::chrono::milliseconds(timeoutMs), abort};

    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt) return -1;
    // Set before opening, so a server that stalls cannot hold the caller past the deadline.
    fmt->interrupt_callback.callback = pastDeadline;
    fmt->interrupt_callback.opaque = &limits;

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    // The option is in microseconds, so 5000 ms becomes 5000000; the cast comes first to multiply
    // in 64 bits.
    av_dict_set_int(&opts, "rw_timeout", static_cast<int64_t>(timeoutMs) * 1000, 0);
    av_dict_set_int(&opts, "timeout", static_cast<int64_t>(timeoutMs) * 1000, 0);
    const int rc = avformat_open_input(&fmt, urlOrPath.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) return -1;  // fmt is freed by a failed open

    double seconds = -1;
    // Stream analysis reads further into the data, so it runs only when the header gave no usable
    // duration.
    if (fmt->duration == AV_NOPTS_VALUE || fmt->duration <= 0) avformat_find_stream_info(fmt, nullptr);
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        seconds = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    avformat_close_input(&fmt);
    return seconds;
}

}  // namespace eng
