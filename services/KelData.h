#pragma once
#include <string>
#include <vector>

// The inventory of the escape game, kept in the store as texts under parts0..parts9,
// and the list of keys a new game clears. Holds no data of its own: every operation
// reads the store, changes the list and writes it back.
class KelData {
public:
    static constexpr int kMaxParts = 10;

    static KelData* shared();
    bool init() { return true; }

    // The run of non-empty entries from parts0 up; stops at the first empty key.
    std::vector<std::string> getPartsArray();
    int getPartsArrayCount();
    // Writes entry i under parts<i>; keys past the list's end are left alone.
    // Entries past the tenth are dropped: no slot could ever show them.
    void savePartsArray(const std::vector<std::string>& parts);
    // Appends; ignored when ten entries are stored already.
    void addPartsToPartsArray(const std::string& name);
    // Out-of-range indices change nothing.
    void removePartsAtIndex(int index);
    // Removes every entry equal to name.
    void removeParts(const std::string& name);
    bool isPartsExist(const std::string& name);
    // Every entry equal to the one at index becomes name.
    void replacePartsAtIndex(int index, const std::string& name);
    void removeAllArray();
    // Deletes the keys of newGameKeys(), in order.
    void resetData();

    // The store keys a new game deletes, in deletion order (a few appear twice).
    static const std::vector<std::string>& newGameKeys();

    static std::string partsKey(int index);  // "parts<index>"
};
