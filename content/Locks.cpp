// The lock tables of every room, and the lookups the puzzle dispatcher uses.
#include "escape/Catalogue.h"

namespace catalogue {

using locks::Lock;

const std::vector<const std::vector<Lock>*>& lockTables() {
    static const std::vector<const std::vector<Lock>*> all = {&room0Locks(), &resortLocks()};
    return all;
}

const Lock* findLock(const std::string& view) {
    for (const auto* table : lockTables())
        for (const Lock& l : *table)
            if (l.view == view) return &l;
    return nullptr;
}

const Lock* findLockByTag(int tag) {
    for (const auto* table : lockTables())
        for (const Lock& l : *table)
            if ((tag >= l.firstTag && tag < l.firstTag + l.count) || tag == l.enterTag) return &l;
    return nullptr;
}

}  // namespace catalogue
