/*
 * Plays a movie inside a node by decoding on a worker thread and drawing on the main one. play()
 * makes a Decoder and starts its run(), which opens the source with FFmpeg, queues pictures under
 * the decoder's mutex and pushes converted sound into an AudioRing that the audio thread mixes.
 * update() moves the state from Opening to Playing, advances the clock from the ring or from dt,
 * and takes the due picture; draw() uploads it as a texture. Releasing the decoder joins the
 * worker, so stop(), onExit() and finish() may block until it ends.
 */
#include "engine/media/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererSdl.h"

namespace eng {

namespace {

// Tested before a packet is sent, so a packet or the final flush that yields several pictures can
// take the queue past it.
constexpr size_t kFrameQueue = 3;      // decoded pictures ahead of the clock
// At one packet a picture and 30 pictures a second this is 8 s. The backlog lets reading go on for
// the sound's sake while the picture queue is full.
constexpr size_t kPacketBacklog = 240;  // demuxed video packets waiting for room
constexpr double kAudioAhead = 2.0;     // seconds of converted sound kept ready

// Players still opening their source; a headless frame waits for them.
std::mutex g_openMutex;
std::condition_variable g_openCv;
int g_opening = 0;

void openingDone() {
    {
        std::lock_guard<std::mutex> lk(g_openMutex);
        --g_opening;
    }
    g_openCv.notify_all();
}

bool isStreamAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// Converted sound waiting for the mixer, and the clock it gives.
struct AudioRing {
    // Guards buf, head, started and startPts, which the worker, the main thread and the audio
    // thread share; consumed and volume are atomic.
    std::mutex m;
    std::vector<uint8_t> buf;
    size_t head = 0;
    bool started = false;
    double startPts = 0;
    // Bytes of device time since sound began, silence during an underrun included.
    std::atomic<uint64_t> consumed{0};
    std::atomic<float> volume{1.f};
    int bytesPerSecond = 1;
    uint16_t format = AUDIO_S16SYS;

    void push(const uint8_t* data, size_t n, double pts) {
        std::lock_guard<std::mutex> lk(m);
        if (!started) {
            // Only the first chunk's time is kept; from there the clock counts bytes, and later
            // timestamps are ignored.
            started = true;
            startPts = pts;
        }
        // Mixed bytes are cut off only once they pass half the buffer, which keeps the moves rare:
        // 600 of 1000 are erased, leaving 400, while 400 of 1000 stay.
        if (head > 0 && head * 2 > buf.size()) {
            buf.erase(buf.begin(), buf.begin() + static_cast<long>(head));
            head = 0;
        }
        buf.insert(buf.end(), data, data + n);
    }
    double buffered() {
        std::lock_guard<std::mutex> lk(m);
        return static_cast<double>(buf.size() - head) / bytesPerSecond;
    }
    bool isStarted() {
        std::lock_guard<std::mutex> lk(m);
        return started;
    }
    double clock() {
        std::lock_guard<std::mutex> lk(m);
        // At 176400 bytes a second, a start of 0.5 s and 352800 bytes consumed give 2.5 s.
        return startPts + static_cast<double>(consumed.load()) / bytesPerSecond;
    }
    // Audio thread. Time runs on through an underrun, so a starved stream cannot
    // stop the clock the pictures wait for.
    void mix(uint8_t* out, int len) {
        std::lock_guard<std::mutex> lk(m);
        // Nothing is counted before the first chunk, so the clock starts with the sound.
        if (!started) return;
        consumed += static_cast<uint64_t>(len);
        size_t n = std::min(static_cast<size_t>(len), buf.size() - head);
        const float vol = volume.load();
        const uint8_t* in = buf.data() + head;
        if (format == AUDIO_F32SYS) {
            auto* o = reinterpret_cast<float*>(out);
            const auto* s = reinterpret_cast<const float*>(in);
            for (size_t i = 0; i < n / 4; ++i) o[i] += s[i] * vol;
        } else {
            auto* o = reinterpret_cast<int16_t*>(out);
            const auto* s = reinterpret_cast<const int16_t*>(in);
            for (size_t i = 0; i < n / 2; ++i) {
                // Added as int and then clamped: 30000 + 10000 would wrap in 16 bits and becomes
                // 32767 here.
                int v = o[i] + static_cast<int>(s[i] * vol);
                o[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
            }
        }
        head += n;
    }
};

// Ring behind the sink now installed. It is only compared, so that a player releasing its decoder
// does not remove a sink that another player has installed since.
AudioRing* g_sinkOwner = nullptr;  // main thread
std::vector<const VideoPlayer*> g_players;  // main thread
std::atomic<int> g_decoders{0};

struct Picture {
    double pts = 0, dur = 0;
    int w = 0, h = 0;
    std::vector<uint8_t> planes;  // IYUV: Y, then U, then V, rows packed
};

// The format a texture of the frame in `r` is best kept in to be drawn with `opacity`.
// A software renderer draws one in its output's own format as a plain scaled blit (any
// other format goes through a temporary surface each copy), but a translucent one is
// blended from ARGB, as SDL's own YUV texture does: its blitters round an opaque source's
// alpha differently. Elsewhere the renderer takes the YUV planes as they are.
Uint32 textureFormatFor(const Renderer& r, uint8_t opacity) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer(r), &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return SDL_PIXELFORMAT_IYUV;
    if (opacity != 255) return SDL_PIXELFORMAT_ARGB8888;
    const SDL_Surface* frame = r.backend().surface;
    const Uint32 output = frame ? frame->format->format : Uint32{SDL_GetWindowPixelFormat(sdlWindow(r))};
    return isFramePixelFormat(output) ? output : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

}  // namespace

// One playback's worker and what it shares. play() fills in the settings before the thread starts;
// m guards the picture queue, the flags and the counts; the FFmpeg state belongs to the worker.
// The destructor stops and joins the worker, so the raw pointer the thread holds stays valid.
struct VideoPlayer::Decoder {
    // Set before the thread starts.
    std::string path;
    bool isUrl = false;
    int openMs = 10000, readMs = 10000;
    bool wantSound = false;
    AudioManager::Spec spec{};

    std::thread thread;
    std::atomic<bool> abort{false};
    // Time on FFmpeg's relative clock after which blocking I/O gives up; 0 means no limit.
    std::atomic<int64_t> deadlineUs{0};

    std::mutex m;
    std::condition_variable cv;
    std::deque<Picture> pictures;
    // A reader that sees opened under m may also read sound and ring, which the worker writes
    // earlier and without the lock.
    bool opened = false, eof = false, failed = false;
    std::string error;
    int width = 0, height = 0;
    double duration = 0;
    bool sound = false;
    unsigned long decoded = 0;

    std::shared_ptr<AudioRing> ring;

    // Worker-only FFmpeg state.
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vctx = nullptr;
    AVCodecContext* actx = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    int vidx = -1, aidx = -1;
    double vtb = 0, atb = 0, fps = 30;
    int64_t vstart = 0, astart = 0;
    // Where the next picture falls if it carries no timestamp: the end of the one before.
    double nextPts = 0;
    std::vector<uint8_t> audioOut;

    Decoder() { ++g_decoders; }
    ~Decoder() {
        // The flag comes first: it interrupts FFmpeg's I/O and ends decodeLoop(), which the join
        // waits for. A decoder whose source was not found has no thread to join.
        abort = true;
        cv.notify_all();
        if (thread.joinable()) thread.join();
        --g_decoders;
    }

    size_t queuedBytes() {
        std::lock_guard<std::mutex> lk(m);
        size_t n = 0;
        for (const Picture& p : pictures) n += p.planes.capacity();
        return n;
    }

    // FFmpeg polls this during blocking I/O; 1 makes the call fail, at once on a stop and
    // otherwise when the armed deadline has passed.
    static int interrupt(void* p) {
        auto* d = static_cast<Decoder*>(p);
        if (d->abort.load()) return 1;
        int64_t dl = d->deadlineUs.load();
        return dl != 0 && av_gettime_relative() > dl ? 1 : 0;
    }
    void arm(int ms) { deadlineUs = av_gettime_relative() + static_cast<int64_t>(ms) * 1000; }

    void fail(const std::string& why) {
        {
            std::lock_guard<std::mutex> lk(m);
            if (!failed) error = why;
            failed = true;
        }
        cv.notify_all();
    }

    bool openSource() {
        fmt = avformat_alloc_context();
        if (!fmt) return false;
        // Set before opening, so a stalled server cannot hold the worker past its deadline.
        fmt->interrupt_callback.callback = &Decoder::interrupt;
        fmt->interrupt_callback.opaque = this;
        AVDictionary* opts = nullptr;
        // tcp and tls are listed because http and https run over them; FFmpeg refuses protocols
        // outside the list.
        av_dict_set(&opts, "protocol_whitelist", "file,http,https,tcp,tls", 0);
        if (isUrl) {
            av_dict_set_int(&opts, "rw_timeout", static_cast<int64_t>(readMs) * 1000, 0);
            av_dict_set_int(&opts, "timeout", static_cast<int64_t>(readMs) * 1000, 0);
        }
        // One deadline covers the open and the stream probing below; run() clears it.
        arm(openMs);
        int rc = avformat_open_input(&fmt, path.c_str(), nullptr, &opts);
        av_dict_free(&opts);
        if (rc < 0) {
            fmt = nullptr;  // freed by the failed open
            error = "cannot open";
            return false;
        }
        if (avformat_find_stream_info(fmt, nullptr) < 0) {
            error = "no stream information";
            return false;
        }
        vidx = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (vidx < 0) {
            error = "no video stream";
            return false;
        }
        AVStream* vs = fmt->streams[vidx];
        vctx = openCodec(vs);
        // Every picture is sized from the codec context, so a movie without a known size is
        // refused here.
        if (!vctx || vctx->width <= 0 || vctx->height <= 0) {
            error = "no video decoder";
            return false;
        }
        vtb = av_q2d(vs->time_base);
        vstart = vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time;
        AVRational fr = av_guess_frame_rate(fmt, vs, nullptr);
        // An unknown rate keeps the default of 30, which sets how long each picture lasts.
        if (fr.num > 0 && fr.den > 0) fps = av_q2d(fr);
        if (wantSound) openSound();
        return true;
    }

    AVCodecContext* openCodec(AVStream* st) {
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c) return nullptr;
        // One thread: a picture of the game's movies decodes in about 2 ms, and every
        // frame thread holds its own pictures in flight (about 11 MiB at 750 x 1622).
        c->thread_count = 1;
        if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
            avcodec_free_context(&c);
            return nullptr;
        }
        return c;
    }

    // A movie whose sound cannot be decoded still plays, silently.
    void openSound() {
        // Passing vidx prefers sound related to the chosen video stream. If the codec cannot be
        // opened, aidx stays set with actx null, so decodeLoop() tests both.
        aidx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vidx, nullptr, 0);
        if (aidx < 0) return;
        if (spec.format != AUDIO_S16SYS && spec.format != AUDIO_F32SYS) return;
        AVStream* as = fmt->streams[aidx];
        actx = openCodec(as);
        if (!actx) return;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, spec.channels);
        AVSampleFormat outFmt = spec.format == AUDIO_F32SYS ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
        // Converts to the device's own rate, channels and sample format, so the bytes the mixer
        // takes measure real time for the clock.
        if (swr_alloc_set_opts2(&swr, &outLayout, outFmt, spec.freq, &actx->ch_layout, actx->sample_fmt,
                                actx->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            avcodec_free_context(&actx);
            return;
        }
        atb = av_q2d(as->time_base);
        astart = as->start_time == AV_NOPTS_VALUE ? 0 : as->start_time;
        ring = std::make_shared<AudioRing>();
        ring->format = spec.format;
        ring->bytesPerSecond = spec.freq * spec.channels * (spec.format == AUDIO_F32SYS ? 4 : 2);
        sound = true;
    }

    // Runs on the worker after any open, complete or not; FFmpeg's free calls accept what was
    // never allocated.
    void closeAll() {
        sws_freeContext(sws);
        sws = nullptr;
        swr_free(&swr);
        avcodec_free_context(&vctx);
        avcodec_free_context(&actx);
        if (fmt) avformat_close_input(&fmt);
    }

    static void copyPlane(uint8_t* dst, const uint8_t* src, int linesize, int w, int h) {
        // A negative line size walks the rows upwards; the pointer arithmetic holds either way.
        for (int row = 0; row < h; ++row)
            std::memcpy(dst + static_cast<size_t>(row) * w, src + static_cast<ptrdiff_t>(row) * linesize, w);
    }

    // Packs the frame into IYUV; false means the picture is skipped. Chroma sizes round up, so 5 x
    // 3 gives 15 luma bytes and two planes of 3 x 2, 27 bytes in all.
    bool toPicture(const AVFrame* f, Picture& p) {
        // The codec's size, not the frame's padded buffer.
        const int w = vctx->width, h = vctx->height, cw = (w + 1) / 2, ch = (h + 1) / 2;
        const size_t lumaBytes = static_cast<size_t>(w) * h, chromaBytes = static_cast<size_t>(cw) * ch;
        p.w = w;
        p.h = h;
        p.planes.resize(lumaBytes + 2 * chromaBytes);
        uint8_t* y = p.planes.data();
        uint8_t* u = y + lumaBytes;
        uint8_t* v = u + chromaBytes;
        if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) {
            // Copying a smaller frame at the codec's size would read past its end.
            if (f->width < w || f->height < h) return false;
            copyPlane(y, f->data[0], f->linesize[0], w, h);
            copyPlane(u, f->data[1], f->linesize[1], cw, ch);
            copyPlane(v, f->data[2], f->linesize[2], cw, ch);
            return true;
        }
        sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return false;
        uint8_t* dst[4] = {y, u, v, nullptr};
        int lines[4] = {w, cw, cw, 0};
        return sws_scale(sws, f->data, f->linesize, 0, f->height, dst, lines) > 0;
    }

    void receivePictures(AVFrame* f) {
        // One packet may give no picture or several, so the decoder is drained until it wants more
        // input.
        while (avcodec_receive_frame(vctx, f) == 0) {
            Picture p;
            int64_t ts = f->best_effort_timestamp;
            // Seconds from the stream's start: tick 12000 with a start of 3000 and a time base of
            // 1/90000 gives 0.1.
            p.pts = ts == AV_NOPTS_VALUE ? nextPts : (ts - vstart) * vtb;
            p.dur = 1.0 / fps;
            nextPts = p.pts + p.dur;
            bool ok = toPicture(f, p);
            av_frame_unref(f);
            if (!ok) continue;
            {
                // Locked only for the push: conversion happens before, so the main thread is not
                // held up by it.
                std::lock_guard<std::mutex> lk(m);
                pictures.push_back(std::move(p));
                ++decoded;
            }
            cv.notify_all();
        }
    }

    void receiveSound(AVFrame* f) {
        while (avcodec_receive_frame(actx, f) == 0) {
            int64_t ts = f->best_effort_timestamp;
            double pts = ts == AV_NOPTS_VALUE ? 0 : (ts - astart) * atb;
            // An upper bound that includes samples the resampler still holds; got is the true
            // count per channel.
            int outSamples = swr_get_out_samples(swr, f->nb_samples);
            if (outSamples > 0) {
                const int bps = spec.channels * (spec.format == AUDIO_F32SYS ? 4 : 2);
                audioOut.resize(static_cast<size_t>(outSamples) * bps);
                uint8_t* out[1] = {audioOut.data()};
                int got = swr_convert(swr, out, outSamples, const_cast<const uint8_t**>(f->extended_data),
                                      f->nb_samples);
                if (got > 0) ring->push(audioOut.data(), static_cast<size_t>(got) * bps, pts);
            }
            av_frame_unref(f);
        }
    }

    void run() {
        bool ok = openSource();
        deadlineUs = 0;
        {
            std::lock_guard<std::mutex> lk(m);
            if (ok) {
                opened = true;
                width = vctx->width;
                height = vctx->height;
                duration = fmt->duration > 0 ? fmt->duration / static_cast<double>(AV_TIME_BASE) : 0;
            } else {
                failed = true;
                if (abort) error = "stopped";
            }
        }
        cv.notify_all();
        // Needed on failure too, or a headless frame would wait out its 30 s; it comes before
        // decoding, which may last as long as the movie.
        openingDone();
        if (ok) decodeLoop();
        closeAll();
#ifdef __GLIBC__
        // The codec's pictures went back to this thread's heap; hand them to the system
        // here, off the main thread, rather than keep a movie's worth after it ends.
        malloc_trim(0);
#endif
    }

    // Each pass does one thing, in this order: decode a waiting packet if the picture queue has
    // room, flush and finish once the input has ended, read one packet, or else wait.
    void decodeLoop() {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        std::deque<AVPacket*> backlog;
        bool demuxEnd = false;
        while (!abort) {
            bool room;
            {
                std::lock_guard<std::mutex> lk(m);
                // Still true after unlocking, because only this thread adds pictures.
                room = pictures.size() < kFrameQueue;
            }
            if (room && !backlog.empty()) {
                AVPacket* p = backlog.front();
                backlog.pop_front();
                // A damaged packet is skipped; a movie of which nothing decodes fails at its end.
                if (avcodec_send_packet(vctx, p) == 0) receivePictures(frame);
                av_packet_free(&p);
                continue;
            }
            if (room && demuxEnd) {
                // A null packet makes the codec hand out the pictures it still holds back.
                avcodec_send_packet(vctx, nullptr);
                receivePictures(frame);
                {
                    std::lock_guard<std::mutex> lk(m);
                    // Set after the last push, so eof with an empty queue means every picture has
                    // been taken.
                    eof = true;
                    if (decoded == 0 && !failed) {
                        failed = true;
                        error = "no picture could be decoded";
                    }
                }
                cv.notify_all();
                break;
            }
            bool canRead = !demuxEnd && backlog.size() < kPacketBacklog && (!ring || ring->buffered() < kAudioAhead);
            if (canRead) {
                // Each read gets a fresh deadline, cleared afterwards so that time spent decoding
                // or waiting does not count.
                arm(readMs);
                int rc = av_read_frame(fmt, pkt);
                deadlineUs = 0;
                if (rc == AVERROR_EOF) {
                    demuxEnd = true;
                } else if (rc < 0) {
                    // A stop interrupts the read as well, and that is not reported as an error.
                    if (!abort) {
                        char buf[128];
                        av_strerror(rc, buf, sizeof buf);
                        fail(std::string("read error: ") + buf);
                    }
                    break;
                } else {
                    if (pkt->stream_index == vidx) {
                        // The clone holds its own reference, as pkt is unreferenced and reused
                        // below.
                        backlog.push_back(av_packet_clone(pkt));
                    } else if (pkt->stream_index == aidx && actx) {
                        if (avcodec_send_packet(actx, pkt) == 0) receiveSound(frame);
                    }
                    av_packet_unref(pkt);
                }
                continue;
            }
            std::unique_lock<std::mutex> lk(m);
            // At most 10 ms, since the mixer draining the ring does not signal cv.
            cv.wait_for(lk, std::chrono::milliseconds(10),
                        [&] { return abort.load() || pictures.size() < kFrameQueue; });
        }
        for (AVPacket* p : backlog) av_packet_free(&p);
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
};

VideoPlayer::VideoPlayer() {
    anchor_ = {0.5f, 0.5f};
    g_players.push_back(this);
}

VideoPlayer::Holdings VideoPlayer::heldByAllPlayers() {
    Holdings h;
    h.decoders = g_decoders.load();
    for (const VideoPlayer* p : g_players) {
        h.bytes += p->shownPlanes_.capacity();
        if (p->decoder_) h.bytes += p->decoder_->queuedBytes();
        if (p->texture_) {
            const size_t pixels = static_cast<size_t>(p->textureW_) * static_cast<size_t>(p->textureH_);
            h.bytes += p->textureFormat_ == SDL_PIXELFORMAT_IYUV ? pixels * 3 / 2 : pixels * 4;
        }
    }
    return h;
}

VideoPlayer* VideoPlayer::create() {
    VideoPlayer* v = makeAuto<VideoPlayer>();
    v->scheduleUpdate();
    return v;
}

VideoPlayer::~VideoPlayer() {
    g_players.erase(std::find(g_players.begin(), g_players.end(), this));
    stop();
    // Destroying a renderer destroys its textures, so the handle is freed only if the renderer
    // that made it is still the shared one.
    if (texture_ && sdlRenderer(Renderer::shared()) == sdlRenderer(textureOwner_)) {
        Renderer::shared().forgetTexture(texture_);
        SDL_DestroyTexture(sdlTexture(texture_));
    }
}

void VideoPlayer::setFileName(const std::string& name) {
    source_ = name;
    isUrl_ = false;
}

void VideoPlayer::setURL(const std::string& url) {
    source_ = url;
    isUrl_ = true;
}

void VideoPlayer::setTimeouts(int openMs, int readMs) {
    // At least 1 ms, because arm(0) would set a deadline that is already passing.
    openTimeoutMs_ = std::max(1, openMs);
    readTimeoutMs_ = std::max(1, readMs);
}

double VideoPlayer::duration() const {
    // Also 0 while opening, after the end, and for a source that states no length.
    if (!decoder_) return 0;
    std::lock_guard<std::mutex> lk(decoder_->m);
    return decoder_->duration;
}

int VideoPlayer::videoWidth() const { return picW_; }
int VideoPlayer::videoHeight() const { return picH_; }
bool VideoPlayer::hasSound() const {
    if (!decoder_) return false;
    std::lock_guard<std::mutex> lk(decoder_->m);
    return decoder_->opened && decoder_->sound;
}

void VideoPlayer::play() {
    // Ignored during a playback under way; from Idle or Done it starts again from the beginning.
    if (state_ == State::Opening || state_ == State::Playing) return;
    stop();
    clock_ = 0;
    lastFrameEnd_ = 0;
    framesShown_ = 0;
    shownPlanes_.clear();  // nothing drawn until the new movie's first picture
    auto d = std::make_unique<Decoder>();
    d->openMs = openTimeoutMs_;
    d->readMs = readTimeoutMs_;
    AudioManager& audio = AudioManager::shared();
    d->wantSound = !audio.isHeadless() && !Application::shared().isHeadless();
    d->spec = audio.outputSpec();
    d->isUrl = isUrl_ || isStreamAddress(source_);
    if (d->isUrl) {
        // A source marked as a URL but without an http or https prefix leaves the path empty and
        // is reported as not found.
        d->path = isStreamAddress(source_) ? source_ : "";
    } else if (!source_.empty()) {
        d->path = FileUtils::shared().fullPathFor(source_);
    }
    state_ = State::Opening;
    if (d->path.empty()) {
        // Reported from the next update, after the caller has added its listeners.
        d->failed = true;
        d->error = "not found: " + source_;
        decoder_ = std::move(d);
        return;
    }
    {
        // Counted before the thread exists, so openingDone() cannot run first.
        std::lock_guard<std::mutex> lk(g_openMutex);
        ++g_opening;
    }
    // Headless: the frame clock waits while any player is still opening its source.
    Application::shared().addIoWait(
        "video",
        [] {
            std::unique_lock<std::mutex> lk(g_openMutex);
            g_openCv.wait_for(lk, std::chrono::seconds(30), [] { return g_opening == 0; });
        },
        [] {
            std::lock_guard<std::mutex> lk(g_openMutex);
            return g_opening > 0;
        });
    // The worker uses the address of the Decoder, which moving the unique_ptr does not change.
    Decoder* raw = d.get();
    d->thread = std::thread([raw] { raw->run(); });
    decoder_ = std::move(d);
}

// Stopping while still opening raises no event. The event comes last, when the state is Idle and
// the decoder gone, so a listener may call play() again. The last picture stays drawable.
void VideoPlayer::stop() {
    bool wasPlaying = state_ == State::Playing;
    releaseDecoder();
    if (state_ == State::Opening || state_ == State::Playing) state_ = State::Idle;
    if (wasPlaying && running_) emit(EventType::Stopped);
}

void VideoPlayer::releaseDecoder() {
    if (!decoder_) return;
    // The sink is ours only once installed, which happens after the open: the worker
    // no longer touches the ring then.
    if (ownsSink_ && g_sinkOwner == decoder_->ring.get()) {
        AudioManager::shared().setVideoAudioSink(nullptr);
        g_sinkOwner = nullptr;
    }
    ownsSink_ = false;
    decoder_.reset();  // joins the worker
}

void VideoPlayer::onExit() {
    // Leaving the scene ends playback and its sound; no event, the listener's scene is going.
    releaseDecoder();
    if (state_ != State::Done) state_ = State::Idle;
    Node::onExit();
}

void VideoPlayer::emit(EventType e) {
    // A listener may drop the last other reference to the player or change listeners_, so the call
    // holds one and walks a copy.
    RefPtr<VideoPlayer> keep(this);
    auto copy = listeners_;
    for (auto& cb : copy)
        if (cb) cb(this, e);
}

void VideoPlayer::finish(EventType e) {
    // Logged first, as the text goes away with the decoder. The lock ends with this block, before
    // releaseDecoder() joins a worker that may need it.
    if (decoder_ && e == EventType::Error) {
        std::lock_guard<std::mutex> lk(decoder_->m);
        eng::logWarning("video: %s: %s\n", source_.c_str(), decoder_->error.c_str());
    }
    releaseDecoder();
    state_ = State::Done;
    emit(e);
}

// Takes the newest picture whose time has come and drops older ones: at clock 0.11 with pictures
// at 0.033, 0.067, 0.1 and 0.133 it shows 0.1. Returns false when none is due, and the picture
// before stays.
bool VideoPlayer::presentDue() {
    Decoder& d = *decoder_;
    const bool exact = Application::shared().isHeadless();
    std::unique_lock<std::mutex> lk(d.m);
    Picture due;
    bool got = false;
    for (;;) {
        while (!d.pictures.empty() && d.pictures.front().pts <= clock_ + 1e-6) {
            due = std::move(d.pictures.front());  // late pictures are dropped
            d.pictures.pop_front();
            got = true;
        }
        d.cv.notify_all();
        // On screen the loop ends here without waiting. Headless, it goes round until a picture
        // later than the clock is queued or the stream has ended, so the result does not depend on
        // decoding speed.
        if (!exact || !d.pictures.empty() || d.eof || d.failed) break;
        // Headless: the next picture decides what this frame shows, so wait for it.
        // The worker's own read deadline bounds this.
        if (!d.cv.wait_for(lk, std::chrono::milliseconds(readTimeoutMs_ + 2000),
                           [&] { return !d.pictures.empty() || d.eof || d.failed; })) {
            d.failed = true;
            d.error = "decoder stalled";
            break;
        }
    }
    if (!got) return false;
    lastFrameEnd_ = due.pts + due.dur;
    shownPlanes_.swap(due.planes);
    picW_ = due.w;
    picH_ = due.h;
    pictureInTexture_ = false;
    ++framesShown_;
    return true;
}

// Converted when drawn, into the format the draw wants: a picture never drawn costs no
// conversion, and one drawn with another opacity is converted again from its planes.
bool VideoPlayer::fillTexture(Renderer& r, uint8_t opacity) {
    SDL_Renderer* sdl = sdlRenderer(r);
    if (!sdl || picW_ <= 0 || picH_ <= 0 || shownPlanes_.empty()) return false;
    if (texture_ && sdlRenderer(textureOwner_) != sdl) texture_ = nullptr;  // made by a renderer since shut down
    const Uint32 format = textureFormatFor(r, opacity);
    if (texture_ && pictureInTexture_ && format == textureFormat_) return true;
    if (!texture_ || format != textureFormat_ || textureW_ != picW_ || textureH_ != picH_) {
        if (texture_) {
            r.forgetTexture(texture_);
            SDL_DestroyTexture(sdlTexture(texture_));
        }
        texture_ = textureHandle(SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STREAMING, picW_, picH_));
        textureOwner_ = rendererHandle(sdl);
        textureFormat_ = format;
        textureW_ = picW_;
        textureH_ = picH_;
    }
    if (!texture_) return false;
    r.textureChanged();  // a new picture, or a texture made where an old one was
    pictureInTexture_ = true;
    const uint8_t* y = shownPlanes_.data();
    // Rounded up as in toPicture(), whose packed Y, U, V layout these offsets rely on.
    const int chromaPitch = (picW_ + 1) / 2;
    if (format == SDL_PIXELFORMAT_IYUV) {
        const uint8_t* u = y + static_cast<size_t>(picW_) * picH_;
        const uint8_t* v = u + static_cast<size_t>(chromaPitch) * ((picH_ + 1) / 2);
        return SDL_UpdateYUVTexture(sdlTexture(texture_), nullptr, y, picW_, u, chromaPitch, v, chromaPitch) == 0;
    }
    // SDL's own conversion, the one its YUV textures use: the same pixels, written
    // straight into the texture.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdlTexture(texture_), nullptr, &pixels, &pitch) != 0) return false;
    const bool ok =
        SDL_ConvertPixels(picW_, picH_, SDL_PIXELFORMAT_IYUV, y, picW_, format, pixels, pitch) == 0;
    SDL_UnlockTexture(sdlTexture(texture_));
    return ok;
}

void VideoPlayer::update(float dt) {
    if (!decoder_ || (state_ != State::Opening && state_ != State::Playing)) return;
    Decoder& d = *decoder_;
    if (state_ == State::Opening) {
        // Copied under the lock and acted on after it, since finish() locks the same mutex and
        // then joins the worker.
        bool opened, failed;
        {
            std::unique_lock<std::mutex> lk(d.m);
            if (Application::shared().isHeadless() && !d.opened && !d.failed)
                d.cv.wait_for(lk, std::chrono::milliseconds(openTimeoutMs_ + 2000),
                              [&] { return d.opened || d.failed; });
            opened = d.opened;
            failed = d.failed;
        }
        if (failed) {
            finish(EventType::Error);
            return;
        }
        if (!opened) return;
        state_ = State::Playing;
        if (d.ring) {
            auto ring = d.ring;
            ring->volume = AudioManager::shared().musicVolume();
            // The sink captures the ring rather than the player, because it runs on the audio
            // thread; its copy keeps the ring alive there.
            AudioManager::shared().setVideoAudioSink([ring](uint8_t* s, int len) { ring->mix(s, len); });
            g_sinkOwner = ring.get();
            ownsSink_ = true;
        }
        emit(EventType::Playing);
        // After a stop d refers to a destroyed decoder, and after a restart the state is Opening.
        if (!decoder_ || state_ != State::Playing) return;  // a listener stopped it
    } else {
        if (d.ring && d.ring->isStarted()) {
            // The device's consumed samples are the clock once sound flows.
            d.ring->volume = AudioManager::shared().musicVolume();
            // Never moves back: if dt had brought the clock to 0.05 before sound began and the
            // ring says 0.02, it holds at 0.05 until the ring passes it.
            clock_ = std::max(clock_, d.ring->clock());
        } else {
            clock_ += dt;
        }
    }
    presentDue();
    bool failed, ended;
    {
        std::lock_guard<std::mutex> lk(d.m);
        failed = d.failed;
        ended = d.eof && d.pictures.empty();
    }
    // An empty queue at eof is not yet the end: a last picture at 9.96 lasting 0.04 holds
    // completion back until 10.0.
    if (failed) finish(EventType::Error);
    else if (ended && clock_ + 1e-6 >= lastFrameEnd_) finish(EventType::Completed);
}

void VideoPlayer::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!fillTexture(r, opacity)) return;
    const Size& cs = contentSize_;
    Size shown = cs;
    float ox = 0, oy = 0;
    if (keepAspect_) {
        // The smaller ratio fits both ways: a 100 x 50 picture in 200 x 200 scales by 2 to 200 x
        // 100, with 50 free above and below.
        float s = std::min(cs.width / picW_, cs.height / picH_);
        shown = {picW_ * s, picH_ * s};
        ox = (cs.width - shown.width) / 2;
        oy = (cs.height - shown.height) / 2;
    }
    Affine offset;
    offset.tx = ox;
    offset.ty = oy;
    const PixelRect src{0, 0, picW_, picH_};
    // The offset is applied first, in the node's own units, and world after it.
    r.drawTexture(texture_, src, shown, world * offset, color_, opacity, BlendMode::Alpha);
}

}  // namespace eng
