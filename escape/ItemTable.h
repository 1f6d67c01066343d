#pragma once
#include <string>
#include <vector>

// What each item does when it is tapped in the item view, and the texts shown under
// a few items. Data only; InventoryBar interprets the rows.
namespace items {

enum class Step {
    Show,   // show `result` at once
    Split,  // show `result`, add `extra` as a new item
    Timed,  // event lock; show `via` (if any); after `delay` show `result`, unlock
    Merge,  // the shown and the selected item become `result`
};

struct Rule {
    const char* shown;     // picture in the item view
    const char* selected;  // selected picture the rule needs; "" for any
    Step step;
    const char* sound;     // "" for none
    const char* result;
    const char* via = "";      // in-between picture of a turn
    float delay = 0.f;         // seconds before the result of a timed step
    const char* textKey = "";  // MakeItemText(textKey) just before the result shows
    const char* extra = "";    // the added item of a split
    const char* flag = "";     // set to 1 when the rule has run
};

// The rows, in the order they are tried; the first that matches applies.
const std::vector<Rule>& rules();
// The row for a shown and a selected picture, or nullptr.
const Rule* findRule(const std::string& shown, const std::string& selected);

// Japanese text shown under the item of `key`, or nullptr when the key has none.
// An empty text clears the line.
const char* itemText(const std::string& key);

}  // namespace items
