// What the Back button opens from each close-up; names not listed go back to the main view.
#include "escape/Catalogue.h"

#include <unordered_map>

namespace catalogue {

// Each row lists close-ups that share one destination. The rows are static because the index in
// findBack keeps pointers into them.
const std::vector<BackRow>& backTable() {
    static const std::vector<BackRow> rows = {
        {{"var6", "00box0", "00box1", "00boxOpen"}, "00boxOutWater"},
        {{"00birds5", "00boxOutWater", "00grassOutwater"}, "00beach"},
        {{"00grass0"}, "00grassOutwater"},
        {{"02box", "02boxUp", "02boxOpen", "02boxUpSet", "02boxUpOpen", "02boxUpOperate", "02barChairUp0",
          "02barChairUp1", "02barChairUp2"},
         "02barCounter"},
        {{"02floor", "02barCounter"}, "02bar"},
        {{"02fire", "02fireRe", "02fireOperateMemo", "02fireOperateLenz", "02fireOperateEnvelope"}, "", true},
        {{"hor4", "03door", "03shelf", "03doorUp", "03doorOpen", "03shelfOpen", "03doorOpenOpen", "03doorUpOperate"},
         "03deck"},
        {{"03boxOpen"}, "03doorOpenOpenRe"},
        {{"03boxOperate"}, "03doorOpenRe"},
        {{"10beachOperate", "10beachSeaOperate", "10beachTreeOperate", "10beachBirdOperate", "10beachFlowerOperate"},
         "10beach"},
    };
    return rows;
}

// The index is built on the first call. emplace keeps the first row if a name is listed twice, so
// row order decides. "00birds5" yields the row leading to "00beach", "02fire" yields a row with an
// empty destination and its third field true, and an unlisted name yields null.
const BackRow* findBack(const std::string& lastTag) {
    static const std::unordered_map<std::string, const BackRow*> index = [] {
        std::unordered_map<std::string, const BackRow*> m;
        for (const BackRow& r : backTable())
            for (const std::string& t : r.tags) m.emplace(t, &r);
        return m;
    }();
    auto it = index.find(lastTag);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace catalogue
