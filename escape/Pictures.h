#pragma once
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Types.h"
#include "engine/platform/FileUtils.h"

namespace kelgame {

// The first of base+first, base+second that the search paths find; base+first when
// neither exists, so the asset audit names what is missing.
inline std::string pictureFile(const std::string& base, const char* first, const char* second) {
    auto& files = eng::FileUtils::shared();
    if (!files.fullPathFor(base + first).empty()) return base + first;
    if (!files.fullPathFor(base + second).empty()) return base + second;
    return base + first;
}

inline eng::Size screen() { return eng::Director::shared().getVisibleSize(); }

}  // namespace kelgame
