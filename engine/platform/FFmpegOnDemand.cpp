// The demuxing and decoding libraries (libavformat, libavcodec and the codec libraries
// they pull in: x265, AV1, SVG, tracker music, TLS...) cost 14-20 MiB of resident
// memory just by being loaded, while most sessions never play a movie. The program is
// therefore not linked against them: the functions the engine calls are defined here and
// load the libraries on first use. libavutil, libswscale and libswresample are small and
// stay linked.
//
// A new libavformat or libavcodec function used anywhere in the engine fails to link
// until it gets its line below.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

void* openLibrary(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) std::fprintf(stderr, "kaloa: cannot load %s: %s\n", soname, dlerror());
    return handle;
}

void* avformatLibrary() {
    static void* handle = openLibrary("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
    return handle;
}

void* avcodecLibrary() {
    static void* handle = openLibrary("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
    return handle;
}

// Null when the library or the symbol is missing; callers then get the function's
// failure value (an error code or a null pointer), as for a file that cannot be opened.
void* symbolOf(void* library, const char* name) {
    if (!library) return nullptr;
    void* fn = dlsym(library, name);
    if (!fn) std::fprintf(stderr, "kaloa: missing %s: %s\n", name, dlerror());
    return fn;
}

template <class F>
struct ReturnOf;
template <class R, class... A>
struct ReturnOf<R (*)(A...)> {
    using type = R;
};

}  // namespace

// Each definition takes its signature from the library's own declaration (decltype), so
// a mismatch with the headers does not compile.
#define KALOA_ON_DEMAND(library, name, failure, params, args)                                       \
    extern "C" ReturnOf<decltype(&name)>::type name params {                                        \
        static const auto real = reinterpret_cast<decltype(&name)>(symbolOf(library(), #name));     \
        if (!real) return failure;                                                                  \
        return real args;                                                                           \
    }
#define KALOA_ON_DEMAND_VOID(library, name, params, args)                                           \
    extern "C" void name params {                                                                   \
        static const auto real = reinterpret_cast<decltype(&name)>(symbolOf(library(), #name));     \
        if (real) real args;                                                                        \
    }

constexpr int kUnavailable = AVERROR(ENOSYS);

KALOA_ON_DEMAND(avformatLibrary, avformat_alloc_context, nullptr, (), ())
KALOA_ON_DEMAND(avformatLibrary, avformat_open_input, kUnavailable,
                (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
                (ps, url, fmt, options))
KALOA_ON_DEMAND(avformatLibrary, avformat_find_stream_info, kUnavailable, (AVFormatContext * ic, AVDictionary** options),
                (ic, options))
KALOA_ON_DEMAND_VOID(avformatLibrary, avformat_close_input, (AVFormatContext * *s), (s))
KALOA_ON_DEMAND(avformatLibrary, av_find_best_stream, kUnavailable,
                (AVFormatContext * ic, enum AVMediaType type, int wanted, int related, const AVCodec** decoder, int flags),
                (ic, type, wanted, related, decoder, flags))
KALOA_ON_DEMAND(avformatLibrary, av_read_frame, kUnavailable, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
KALOA_ON_DEMAND(avformatLibrary, av_guess_frame_rate, (AVRational{0, 1}),
                (AVFormatContext * ctx, AVStream* stream, AVFrame* frame), (ctx, stream, frame))

KALOA_ON_DEMAND(avcodecLibrary, av_packet_alloc, nullptr, (), ())
KALOA_ON_DEMAND(avcodecLibrary, av_packet_clone, nullptr, (const AVPacket* src), (src))
KALOA_ON_DEMAND_VOID(avcodecLibrary, av_packet_free, (AVPacket * *pkt), (pkt))
KALOA_ON_DEMAND_VOID(avcodecLibrary, av_packet_unref, (AVPacket * pkt), (pkt))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_find_decoder, nullptr, (enum AVCodecID id), (id))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_alloc_context3, nullptr, (const AVCodec* codec), (codec))
KALOA_ON_DEMAND_VOID(avcodecLibrary, avcodec_free_context, (AVCodecContext * *ctx), (ctx))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_parameters_to_context, kUnavailable,
                (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_open2, kUnavailable,
                (AVCodecContext * ctx, const AVCodec* codec, AVDictionary** options), (ctx, codec, options))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_send_packet, kUnavailable, (AVCodecContext * ctx, const AVPacket* pkt), (ctx, pkt))
KALOA_ON_DEMAND(avcodecLibrary, avcodec_receive_frame, kUnavailable, (AVCodecContext * ctx, AVFrame* frame), (ctx, frame))
