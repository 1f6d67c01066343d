/*
 * Finds how long a sound lasts by trying three readers in turn: Ogg Vorbis, WAV, then the general
 * demuxer. Each reader takes a path and returns seconds or -1, which lets soundLength walk them as
 * one list and stop at the first answer that is not negative. Each opens and closes the file
 * itself, so no state passes between them.
 */
#include "engine/audio/SoundLength.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

namespace eng {

namespace {

double vorbisLength(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return -1;
    const double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    return seconds >= 0 ? seconds : -1;
}

double wavLength(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &samples, &bytes)) return -1;
    SDL_FreeWAV(samples);
    // Bytes in one sample frame: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes at 44100 Hz
    // last 1 second.
    const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
    return frameBytes > 0 && spec.freq > 0 ? bytes / frameBytes / spec.freq : -1;
}

}  // namespace

double demuxedSoundLength(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    double seconds = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int si = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (si >= 0) {
            if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
                seconds = static_cast<double>(fmt->duration) / AV_TIME_BASE;
            } else {
                // No length in the header: read the packets to the end once.
                const AVRational tb = fmt->streams[si]->time_base;
                int64_t end = 0;
                AVPacket* pkt = av_packet_alloc();
                while (pkt && av_read_frame(fmt, pkt) >= 0) {
                    // The furthest packet end wins: pts 95040 plus duration 960 at a time base of
                    // 1/48000 gives 2 seconds.
                    if (pkt->stream_index == si && pkt->pts != AV_NOPTS_VALUE)
                        end = std::max(end, pkt->pts + pkt->duration);
                    // Packets of other streams hold buffers too, so each one is released before
                    // the next read.
                    av_packet_unref(pkt);
                }
                av_packet_free(&pkt);
                seconds = end * av_q2d(tb);
            }
        }
    }
    avformat_close_input(&fmt);
    return seconds;
}

double soundLength(const std::string& path) {
    for (double (*length)(const std::string&) : {vorbisLength, wavLength, demuxedSoundLength}) {
        const double seconds = length(path);
        if (seconds >= 0) return seconds;
    }
    return -1;
}

}  // namespace eng
