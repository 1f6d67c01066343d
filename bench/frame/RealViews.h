#pragma once

// The real-view cases of bench_frame; returns the process status.
int runRealViews(int frames);
