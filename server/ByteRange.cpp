/*
 * Turns the value of a Range header and a file size into one inclusive byte span, or into the
 * decision to send everything or to refuse. The unit is checked first, then blanks are trimmed,
 * then the text is split at its first dash and both sides are read as numbers. The size is
 * compared last, so the resulting span lies within the file.
 */
#include "server/ByteRange.h"

#include <limits>

namespace ksrv {

namespace {

constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();

// Digits only; numbers past 64 bits saturate so "too far" still compares right.
bool readNumber(const std::string& s, size_t b, size_t e, std::uint64_t& out) {
    if (b >= e) return false;
    std::uint64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        unsigned d = unsigned(c - '0');
        // The test is made before multiplying, so v never wraps. With v = 1844674407370955161, a
        // next digit 5 gives exactly the maximum, while 6 saturates. Once at kHuge, v stays there
        // for all further digits.
        v = (v > (kHuge - d) / 10) ? kHuge : v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace

ByteRange parseByteRange(const std::string& header, std::uint64_t size) {
    ByteRange r;
    if (header.empty()) return r;
    // Two results are prepared: `r` stays Whole until the end, and `refuse` is returned for a
    // bytes range that can't be met.
    ByteRange refuse;
    refuse.kind = ByteRange::Kind::Unsatisfiable;

    // A unit other than bytes is ignored, as clients expect of any server.
    const std::string unit = "bytes=";
    if (header.size() < unit.size()) return r;
    for (size_t i = 0; i < unit.size(); ++i) {
        char c = header[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != unit[i]) return r;
    }
    size_t b = unit.size(), e = header.size();
    while (b < e && (header[b] == ' ' || header[b] == '\t')) ++b;
    while (e > b && (header[e - 1] == ' ' || header[e - 1] == '\t')) --e;
    if (header.find(',', b) != std::string::npos) return r;

    size_t dash = header.find('-', b);
    if (dash == std::string::npos || dash >= e) return refuse;
    std::uint64_t first = 0, last = 0;
    const bool hasFirst = dash > b, hasLast = dash + 1 < e;
    if (hasFirst && !readNumber(header, b, dash, first)) return refuse;
    if (hasLast && !readNumber(header, dash + 1, e, last)) return refuse;

    if (!hasFirst) {
        // Suffix: the final `last` bytes.
        if (!hasLast || last == 0 || size == 0) return refuse;
        // For 1000 bytes, "bytes=-300" gives 700 to 999, and "bytes=-5000" gives 0 to 999.
        r.first = last >= size ? 0 : size - last;
        r.last = size - 1;
    } else {
        if (hasLast && last < first) return refuse;
        // Also refuses every start in an empty file, so size - 1 below can't wrap.
        if (first >= size) return refuse;
        r.first = first;
        // For 1000 bytes, "bytes=200-" ends at 999, and so does "bytes=900-5000".
        r.last = (!hasLast || last >= size) ? size - 1 : last;
    }
    r.kind = ByteRange::Kind::Partial;
    return r;
}

}  // namespace ksrv
