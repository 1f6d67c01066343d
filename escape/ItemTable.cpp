/*
 * Keeps what a tap on an item does as constant rows, with the few texts shown under items. Lookups
 * walk a table from the top and stop at the first match, so row order decides between rows for the
 * same shown picture. Results point into static storage and must not be freed.
 */
#include "escape/ItemTable.h"

#include <cstring>

namespace items {

namespace {

using S = Step;

// A turn: the in-between picture, its sound, and the result a tenth of a second later.
Rule turn(const char* shown, const char* via, const char* sound, const char* result, const char* textKey = "") {
    // Values follow the order of Rule's fields, so via goes behind result although callers pass it
    // second.
    return {shown, "", S::Timed, sound, result, via, 0.1f, textKey};
}

// Filling the glass from the bottle: one pour a tap.
Rule pour(const char* shown, const char* result, const char* textKey = "") {
    // Without an in-between picture the glass stays as it is until the delay ends. Four taps with
    // p_pet.png selected lead from p_glass.png to p_glass_4.png.
    return {shown, "p_pet.png", S::Timed, "pourWater", result, "", 0.2f, textKey};
}

// The pair is not symmetric: p_pole.png shown with p_lenzA.png selected gives p_poleA.png, but the
// lens shown with the pole selected finds no row.
Rule merge(const char* shown, const char* selected, const char* result) {
    return {shown, selected, S::Merge, "SetKnob", result};
}

}  // namespace

const std::vector<Rule>& rules() {
    // A row that needs a selection must stand before one for the same picture that takes any. If
    // the turn of p_envelopeEnpty1.png came before its p_pencil.png row, it would match every time
    // and the pencil would never write.
    static const std::vector<Rule> table = {
        // shown                           selected      step     sound             result
        {"p_envelope.png",                 "",           S::Show, "OpenEnvelope",   "p_envelopeOpenWithMemo.png"},
        {"p_envelopeOpenWithMemo.png",     "",           S::Split, "PickUpEnvelope", "p_memoA_Omote.png", "", 0.f, "",
         "p_envelopeEnpty0.png", "watchMemoA_omote"},
        turn("p_memoA_Omote.png",    "p_memoA_Turn.png",   "TurnCard", "p_memoA_Ura0.png"),
        turn("p_memoA_Ura0.png",     "p_memoA_Turn.png",   "TurnCard", "p_memoA_Omote.png"),
        turn("p_envelopeEnpty0.png", "p_envelopeTurn.png", "TurnCard", "p_envelopeEnpty1.png"),
        {"p_envelopeEnpty1.png",           "p_pencil.png", S::Timed, "WritePencil", "p_envelopeOpenBlack.png", "", 0.5f},
        turn("p_envelopeEnpty1.png", "p_envelopeTurn.png", "TurnCard", "p_envelopeEnpty0.png"),
        turn("p_boxCover.png",       "p_boxCover_turn.png", "TurnCard", "p_boxCover_ura.png"),
        {"p_keyBox.png",                   "",           S::Show, "OpenBox2",       "p_keyBox_open.png"},
        {"p_keyBox_open.png",              "",           S::Show, "",               "p_keyStation.png"},
        {"p_capsel.png",                   "",           S::Show, "OpenCapsel",     "p_capsel_open.png"},
        {"p_capsel_open.png",              "",           S::Show, "TurnCard",       "p_memoB_closed.png"},
        {"p_memoB_closed.png",             "",           S::Show, "TurnCard",       "p_memoB_open.png", "", 0.f, "", "",
         "watchMemoB"},
        pour("p_glass.png",   "p_glass_1.png"),
        pour("p_glass_1.png", "p_glass_2.png"),
        pour("p_glass_2.png", "p_glass_3.png"),
        pour("p_glass_3.png", "p_glass_4.png", "_glass_4"),
        // The full glass empties on any tap.
        {"p_glass_4.png",                  "",           S::Show, "",               "p_glass.png", "", 0.f, "_glass"},
        merge("p_pole.png", "p_lenzA.png", "p_poleA.png"),
        merge("p_pole.png", "p_lenzB.png", "p_poleB.png"),
        turn("p_poleA.png", "p_telescopeTurn.png", "TurnObject02", "p_pole_set.png"),
        turn("p_poleB.png", "p_telescopeTurn.png", "TurnObject02", "p_pole_set.png"),
        merge("p_pole_set.png", "p_lenzA.png", "p_telescopeA.png"),
        merge("p_pole_set.png", "p_lenzB.png", "p_telescopeB.png"),
        turn("p_telescopeA.png", "p_telescopeTurn.png", "TurnObject02", "p_telescopeB.png", "_telescopeB"),
        turn("p_telescopeB.png", "p_telescopeTurn.png", "TurnObject02", "p_telescopeA.png", "_telescopeA"),
    };
    return table;
}

const Rule* findRule(const std::string& shown, const std::string& selected) {
    for (const Rule& r : rules()) {
        if (shown != r.shown) continue;
        // The first character is zero for an empty string, so such a row skips the selection test.
        if (*r.selected && selected != r.selected) continue;
        return &r;
    }
    return nullptr;
}

const char* itemText(const std::string& key) {
    struct Row {
        const char* key;
        const char* text;
    };
    static const Row table[] = {
        {"_lenzA", "どこかのレンズ"},       {"_lenzB", "どこかのレンズ"},
        {"_telescopeA", "望遠鏡"},          {"_telescopeB", "望遠鏡"},
        {"_keyRoomCut1", "折れたカギ"},     {"_keyRoomCut2", "折れたカギ"},
        {"_glass_4", "（タッチすると空になります）"},
        {"_glass", ""},
    };
    // Keys are compared whole, so _glass does not catch _glass_4. The empty text of _glass counts
    // as found, unlike the null below, and so clears the hint once the glass is emptied.
    for (const Row& r : table)
        if (key == r.key) return r.text;
    return nullptr;
}

}  // namespace items
