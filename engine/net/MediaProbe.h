#pragma once
#include <atomic>
#include <string>

namespace eng {

// Playing time in seconds of a movie or sound at an http(s) address or a local
// path, read from its container (a header probe, not a full download).
// Negative when it cannot be opened within timeoutMs or has no known length.
// Blocks the caller for at most about timeoutMs; setting *abort gives up sooner.
double probeMediaDuration(const std::string& urlOrPath, int timeoutMs = 5000,
                          const std::atomic<bool>* abort = nullptr);

}  // namespace eng
