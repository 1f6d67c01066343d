#pragma once
// The Range request header, one range of bytes at most.
#include <cstdint>
#include <string>

namespace ksrv {

struct ByteRange {
    enum class Kind {
        Whole,          // no usable Range: send the whole file with 200
        Partial,        // send [first, last] with 206
        Unsatisfiable,  // 416 with "bytes */size"
    };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0, last = 0;  // inclusive, clamped to the file
    std::uint64_t length() const { return last - first + 1; }
};

// `header` is the Range value ("" when absent). Several ranges are answered with
// the whole file, which clients must accept; malformed ones are refused.
ByteRange parseByteRange(const std::string& header, std::uint64_t size);

}  // namespace ksrv
