#include "engine/text/LineBreak.h"

#include <algorithm>
#include <iterator>

namespace eng {

bool isLineSpace(uint32_t c) { return c == ' ' || c == '\t'; }

bool isCjk(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation and small kana never start a line.
bool noLineStart(uint32_t c) {
    static const uint32_t table[] = {
        0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x300D, 0x300F, 0xFF09, 0xFF01, 0xFF1F, 0x30FC, 0x2026, 0x3009,
        0x300B, 0x3011, 0x3015, 0xFF3D, 0xFF5D, 0x301F, 0x2019, 0x201D, 0x30FB, 0xFF1A, 0xFF1B, 0x3005,
        0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3,
        0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x00BB,
        '!', ')', ',', '.', ':', ';', '?', ']', '}', '%'};
    return std::find(std::begin(table), std::end(table), c) != std::end(table);
}

// Opening brackets never end a line.
bool noLineEnd(uint32_t c) {
    static const uint32_t table[] = {0x300C, 0x300E, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A,
                                     0x3010, 0x301D, 0x2018, 0x201C, 0x00AB, '(', '[', '{'};
    return std::find(std::begin(table), std::end(table), c) != std::end(table);
}

namespace {

bool isHiragana(uint32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKatakana(uint32_t c) { return c >= 0x30A0 && c <= 0x30FF; }
bool isHan(uint32_t c) { return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

// Where a Japanese phrase most likely begins: after a comma or full stop, or at a kanji or
// katakana word that follows kana (particles and word endings are written in kana).
bool startsPhrase(uint32_t prev, uint32_t cur) {
    if (prev == 0x3001 || prev == 0x3002) return true;
    return isHiragana(prev) && (isHan(cur) || isKatakana(cur));
}

// A last line narrower than this share of the box reads as a stray word ending.
constexpr float kMinLastLine = 0.25f;

class Breaker {
public:
    Breaker(const std::vector<uint32_t>& cps, const std::vector<float>& adv, float maxWidth)
        : cps_(cps), maxWidth_(maxWidth), prefix_(cps.size() + 1, 0.f) {
        for (size_t i = 0; i < cps.size(); ++i)
            prefix_[i + 1] = prefix_[i] + (i < adv.size() && cps[i] != '\n' ? adv[i] : 0.f);
    }

    std::vector<BrokenLine> run() {
        size_t paragraph = 0;
        for (size_t i = 0; i <= cps_.size(); ++i)
            if (i == cps_.size() || cps_[i] == '\n') {
                breakParagraph(paragraph, i);
                paragraph = i + 1;
            }
        return std::move(lines_);
    }

private:
    // A break before cps_[j]; `solid` is the last character before j that is not a space
    // (0 when none), so an opening bracket followed by a space still holds on to its word.
    bool breakable(size_t j, uint32_t solid) const {
        const uint32_t prev = cps_[j - 1], cur = cps_[j];
        if (noLineStart(cur) || noLineEnd(solid)) return false;
        if (isLineSpace(prev)) return !isLineSpace(cur);
        return isCjk(prev) || isCjk(cur);
    }

    float width(size_t from, size_t to) const { return prefix_[to] - prefix_[from]; }

    void emit(size_t from, size_t to) {
        size_t e = to;
        while (e > from && isLineSpace(cps_[e - 1])) --e;
        lines_.push_back({from, e, width(from, e)});
    }

    void breakParagraph(size_t from, size_t to) {
        const size_t first = lines_.size();
        size_t start = from;
        size_t lastBreak = 0;  // 0: none on this line (a break is always after `start`)
        uint32_t solid = 0;
        for (size_t i = from; i < to; ++i) {
            const bool canBreak = i > from && breakable(i, solid);
            if (i > start && canBreak) lastBreak = i;
            if (isLineSpace(cps_[i])) continue;  // spaces hang past the edge
            solid = cps_[i];
            // Everything before i fits; only the character at i can overflow, maybe more than once
            // when a single word is longer than the line.
            while (i > start && width(start, i + 1) > maxWidth_) {
                size_t end;
                if (lastBreak > start) {
                    end = lastBreak;
                } else {
                    end = i;  // no break opportunity: cut the word, keeping closing punctuation off the line start
                    while (end > start + 1 && noLineStart(cps_[end])) --end;
                }
                emit(start, end);
                start = end;
                while (start < i && isLineSpace(cps_[start])) ++start;
                // No break lies between the new start and i; i itself may be one.
                lastBreak = i > start && canBreak ? i : 0;
            }
        }
        emit(start, to);
        keepTheEndingWithItsWord(first);
    }

    // A greedy break between CJK characters can leave a paragraph's last line with a lone
    // ending ("ます。", "か？", "きます"). Move that break back, to where a phrase starts if one
    // leaves the line above at least half full, else just far enough; the new last line
    // must fit.
    void keepTheEndingWithItsWord(size_t firstLine) {
        if (lines_.size() < firstLine + 2) return;
        BrokenLine& above = lines_[lines_.size() - 2];
        BrokenLine& last = lines_.back();
        const size_t from = last.from;
        if (above.to != from || isLineSpace(cps_[from - 1])) return;  // broken at a space: words stay whole
        const float enough = kMinLastLine * maxWidth_;
        if (last.width >= enough) return;

        size_t to = 0;
        for (size_t j = from - 1; j > above.from; --j) {
            if (width(j, last.to) > maxWidth_) break;
            if (!breakable(j, cps_[j - 1])) continue;
            if (startsPhrase(cps_[j - 1], cps_[j]) && width(above.from, j) >= 0.5f * maxWidth_) {
                to = j;
                break;
            }
            if (!to && width(j, last.to) >= enough) to = j;
        }
        if (!to) return;
        above = {above.from, to, width(above.from, to)};
        last = {to, last.to, width(to, last.to)};
    }

    const std::vector<uint32_t>& cps_;
    float maxWidth_;
    std::vector<float> prefix_;
    std::vector<BrokenLine> lines_;
};

}  // namespace

std::vector<BrokenLine> breakLines(const std::vector<uint32_t>& codepoints, const std::vector<float>& advance,
                                   float maxWidth) {
    return Breaker(codepoints, advance, maxWidth).run();
}

}  // namespace eng
