#pragma once
#include <string>

namespace eng {

// Length of a sound file in seconds, negative when it cannot be read. Ogg Vorbis and WAV
// are read without the movie libraries (a silent headless run would otherwise load them
// for its first click); anything else goes through them.
double soundLength(const std::string& path);
// The same through the movie libraries alone (loads them).
double demuxedSoundLength(const std::string& path);

}  // namespace eng
