#pragma once
#include <string>

// Shared services of the game: store helpers, UI kit, sounds, boot scene.
class KelD {
public:
    // ---------------------------------------------------------------------
    // Store helpers (services/KelDStore.cpp)
    // A flag's name is its key, verbatim. A missing key reads as 0 and "".
    // Every set is on disk when the call returns.
    // ---------------------------------------------------------------------
    static bool Yes(const std::string& name);          // integer under name == 1
    static bool No(const std::string& name);           // integer under name == 0 (also when missing)
    static void setIt(const std::string& name, int value);
    static int itKey(const std::string& name);
    static void setStr(const std::string& name, const std::string& value);
    static std::string strKey(const std::string& name);
    static void deleteValue(const std::string& name);

    // ---------------------------------------------------------------------
    // Further services are declared below.
    // ---------------------------------------------------------------------
};
