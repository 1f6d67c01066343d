#pragma once
// Writes a 16-bit mono PCM WAV of a sine tone: small sound fixtures made by the
// tests themselves. Shared by the audio and bridge tests.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline bool writeToneWav(const std::string& path, double seconds, int rate = 22050, double hz = 440) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
    const uint32_t dataBytes = frames * 2;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, static_cast<uint32_t>(rate));
    u32(o, static_cast<uint32_t>(rate) * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    return static_cast<bool>(o);
}
