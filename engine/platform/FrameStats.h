#pragma once
#include <cstdio>

namespace eng {

// Frame-rate figures of a windowed run, printed to standard error every few seconds
// when KALOA_FRAME_STATS is set: how many frames came, their mean and worst work time
// (update and render, without the wait for the next frame). A frame whose work misses
// two 60 Hz frames gets a line of its own, split into update and drawing.
class FrameStats {
public:
    explicit FrameStats(double periodSeconds = 5.0, std::FILE* out = stderr);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // One frame: its work time and the wall time since the previous frame.
    void add(double workSeconds, double frameSeconds);
    // The same, with the work split into the update and the drawing.
    void add(double updateSeconds, double drawSeconds, double frameSeconds);
    static constexpr double kSlowFrame = 1.0 / 30;

private:
    void flush();

    bool enabled_;
    double period_;
    std::FILE* out_;
    int frames_ = 0;
    double elapsed_ = 0, workSum_ = 0, workMax_ = 0, running_ = 0;
};

}  // namespace eng
