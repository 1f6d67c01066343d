/*
 * Sums up frame times and prints one summary line per period of accumulated frame time. The
 * three-argument add reports a slow frame, then hands the total to the two-argument add, which
 * keeps the sums and calls flush.
 */
#include "engine/platform/FrameStats.h"

#include <algorithm>
#include <cstdlib>

namespace eng {

FrameStats::FrameStats(double periodSeconds, std::FILE* out)
    : enabled_(std::getenv("KALOA_FRAME_STATS") != nullptr), period_(periodSeconds), out_(out) {}

void FrameStats::add(double updateSeconds, double drawSeconds, double frameSeconds) {
    // running_ does not include this frame yet. Update 20 ms plus drawing 15 ms is 35 ms, above
    // the limit of about 33.3.
    if (enabled_ && updateSeconds + drawSeconds > kSlowFrame)
        std::fprintf(out_, "slow frame at %.2f s: %.2f ms (update %.2f, drawing %.2f)\n", running_ + frameSeconds,
                     (updateSeconds + drawSeconds) * 1000.0, updateSeconds * 1000.0, drawSeconds * 1000.0);
    add(updateSeconds + drawSeconds, frameSeconds);
}

void FrameStats::add(double workSeconds, double frameSeconds) {
    if (!enabled_) return;
    running_ += frameSeconds;
    ++frames_;
    elapsed_ += frameSeconds;
    workSum_ += workSeconds;
    workMax_ = std::max(workMax_, workSeconds);
    if (elapsed_ >= period_) flush();
}

void FrameStats::flush() {
    std::fprintf(out_, "frames: %.1f per second, work mean %.2f ms, worst %.2f ms\n", frames_ / elapsed_,
                 workSum_ / frames_ * 1000.0, workMax_ * 1000.0);
    std::fflush(out_);
    frames_ = 0;
    elapsed_ = workSum_ = workMax_ = 0;
}

}  // namespace eng
