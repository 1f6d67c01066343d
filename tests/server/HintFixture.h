#pragma once
// A small hint table and its pictures, as the asset build would make them,
// so the walkthrough tests do not depend on the game's content.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace srvtest {

struct Step {
    std::string url;
    std::map<std::string, std::string> hint1, hint2;  // by language; missing = NULL
};

// Writes <resources>/res/hint.sqlite (schema from the assets) with one row per
// step. Step 0 shows "pic0" with the overlay "ring" and "pic0b"; the others
// "pic1" only. The pictures go to <resources>/hint_Img: pic0/pic0b as 400x300
// JPEG, ring as a 200x150 PNG, ringcut as the 50x40 pixels at (10, 20) of a
// trimmed 200x150 PNG, pic1 as PNG only.
void writeHintFixture(const std::filesystem::path& resources, const std::vector<Step>& steps);

// The head of a PNG of that size; `trim` fills its "Trim" text chunk.
std::string pngOfSize(int w, int h, const std::string& trim = "");
std::string jpegOfSize(int w, int h);

}  // namespace srvtest
