#include "escape/ViewPictures.h"

#include "escape/Catalogue.h"
#include "engine/render/Texture.h"
#include "services/KelD.h"

namespace {

void collectParts(const std::vector<catalogue::Element>& elements, std::vector<std::string>& out) {
    using Kind = catalogue::Element::Kind;
    for (const catalogue::Element& e : elements) {
        switch (e.kind) {
            case Kind::Part: out.push_back(e.name + ".png"); break;
            case Kind::Fire:
                for (int i = 0; i < 4; ++i) out.push_back("02_fire" + std::to_string(i) + ".png");
                break;
            case Kind::FirstOf:
            case Kind::Group: collectParts(e.branches, out); break;
            default: break;
        }
    }
}

}  // namespace

const char* backMoveOf(int view) {
    switch (view) {
        case 30: return "room12";
        case 23: return "room13";
        default: return nullptr;
    }
}

std::vector<std::string> picturesOfMainView(int room, int dir) {
    const catalogue::MainView* view = catalogue::findMainView(room * 10 + dir);
    if (!view) return {};
    std::vector<std::string> names{KelD::viewName(room, dir) + ".jpg", "ruler0.png"};
    collectParts(view->elements, names);
    return names;
}

void decodeNeighbourViews(int room, int dir) {
    std::vector<std::string> names;
    auto add = [&](int r, int d) {
        std::vector<std::string> more = picturesOfMainView(r, d);
        names.insert(names.end(), more.begin(), more.end());
    };
    for (int turn : {1, 3}) add(room, (dir + turn) % 4);
    // A view behind a door has no turns: the way back is the next view.
    if (const char* back = backMoveOf(room * 10 + dir)) {
        const std::string target = back;
        add(target[target.size() - 2] - '0', target[target.size() - 1] - '0');
    }
    eng::TextureCache::shared().decodeAhead(names);
}
