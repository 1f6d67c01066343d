/*
 * Encodes a frame as a PNG straight to disk, compressing as it goes. The signature and IHDR are
 * written first, then each row is repacked from 32-bit pixels to RGB bytes and fed to one zlib
 * stream, whose output is wrapped in IDAT chunks before IEND closes the picture. The flag ok
 * carries the first failure through, so later writes are skipped while the stream and the file are
 * still released.
 */
#include "engine/render/PngWriter.h"

#include "engine/render/RendererSdl.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace eng {

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The stored length counts the data alone, while the CRC also covers the four kind bytes: IEND has
// length 0 but a CRC over 4 bytes.
void chunk(std::vector<unsigned char>& out, const char* kind, const unsigned char* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    // An index rather than a pointer, as the inserts may move the vector's storage.
    const size_t start = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data, data + size);
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

}  // namespace

bool writeFramePng(const SDL_Surface* frame, const std::string& path) {
    if (!frame || !isFramePixelFormat(frame->format->format) || frame->w <= 0 || frame->h <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const size_t w = static_cast<size_t>(frame->w), h = static_cast<size_t>(frame->h);
    std::vector<unsigned char> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(head, "IHDR", ihdr.data(), ihdr.size());
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();

    // Row by row into IDAT chunks of at most 256 KiB: no frame-sized buffers.
    z_stream z{};
    ok = ok && deflateInit(&z, Z_BEST_SPEED) == Z_OK;
    // One filter byte and three colour bytes a pixel: a frame 1080 wide has rows of 3241 bytes.
    std::vector<unsigned char> row(1 + 3 * w), out(256 * 1024), idat;
    auto drain = [&](int flush) {
        for (;;) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            const size_t n = out.size() - z.avail_out;
            // zlib may hold a row back and give no output yet; then no chunk is written.
            if (n > 0) {
                idat.clear();
                chunk(idat, "IDAT", out.data(), n);
                if (std::fwrite(idat.data(), 1, idat.size(), f) != idat.size()) return false;
            }
            // Before the finish, spare room in the buffer means the row is used up, while a full
            // buffer may leave more output waiting, so the loop goes round again. The finish is
            // done only at Z_STREAM_END.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0) return true;
        }
    };
    for (size_t y = 0; ok && y < h; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(frame->pixels) + y * frame->pitch);
        unsigned char* o = row.data();
        *o++ = 0;  // filter: none
        for (size_t x = 0; x < w; ++x) {
            *o++ = static_cast<unsigned char>(px[x] >> 16);
            *o++ = static_cast<unsigned char>(px[x] >> 8);
            *o++ = static_cast<unsigned char>(px[x]);
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        ok = drain(Z_NO_FLUSH);
    }
    if (ok) ok = drain(Z_FINISH);
    deflateEnd(&z);
    std::vector<unsigned char> tail;
    chunk(tail, "IEND", nullptr, 0);
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
    // Closing flushes stdio's buffer, so a full disk may show only here.
    const bool closed = std::fclose(f) == 0;
    // A short file is left as it is: the path may be a device or another's file to keep.
    return ok && closed;
}

}  // namespace eng
