#pragma once
#include <cstdio>

namespace eng {

// Frame-rate figures of a windowed run, printed to standard error every few seconds
// when KALOA_FRAME_STATS is set: how many frames came, their mean and worst work time
// (update and render, without the wait for the next frame).
class FrameStats {
public:
    explicit FrameStats(double periodSeconds = 5.0, std::FILE* out = stderr);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // One frame: its work time and the wall time since the previous frame.
    void add(double workSeconds, double frameSeconds);

private:
    void flush();

    bool enabled_;
    double period_;
    std::FILE* out_;
    int frames_ = 0;
    double elapsed_ = 0, workSum_ = 0, workMax_ = 0;
};

}  // namespace eng
