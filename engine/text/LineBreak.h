#pragma once
// Line breaking without a renderer: codepoints and their advances in, line ranges out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct BrokenLine {
    size_t from = 0, to = 0;  // codepoint range; trailing spaces and the newline excluded
    float width = 0;          // sum of the advances in the range
};

// Breaks at '\n', and wherever the next character would pass maxWidth: after spaces, or
// between CJK characters, never before closing punctuation or small kana and never
// after an opening bracket. A word longer than the line is cut. Spaces at a break hang
// past the edge and are dropped. One pass over `advance` (same length as `codepoints`).
std::vector<BrokenLine> breakLines(const std::vector<uint32_t>& codepoints, const std::vector<float>& advance,
                                   float maxWidth);

bool isLineSpace(uint32_t c);
bool isCjk(uint32_t c);
bool noLineStart(uint32_t c);
bool noLineEnd(uint32_t c);

}  // namespace eng
