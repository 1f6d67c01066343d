#include "escape/ViewPictures.h"

#include <cctype>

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

// Views the room-move spots lead to ("move30" in view 12 leads to view 30), whatever
// flags they wait for.
void collectDoors(const std::vector<catalogue::Element>& elements, std::vector<int>& out) {
    using Kind = catalogue::Element::Kind;
    for (const catalogue::Element& e : elements) {
        const std::string& n = e.name;
        if (e.kind == Kind::Spot && n.size() == 6 && n.compare(0, 4, "move") == 0 && std::isdigit(static_cast<unsigned char>(n[4])) &&
            std::isdigit(static_cast<unsigned char>(n[5])))
            out.push_back((n[4] - '0') * 10 + (n[5] - '0'));
        if (e.kind == Kind::FirstOf || e.kind == Kind::Group) collectDoors(e.branches, out);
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
    // Through a door the new scene's first frame would otherwise decode the view's photo.
    if (const catalogue::MainView* view = catalogue::findMainView(room * 10 + dir)) {
        std::vector<int> doors;
        collectDoors(view->elements, doors);
        for (int door : doors) add(door / 10, door % 10);
    }
    // A view behind a door has no turns: the way back is the next view.
    if (const char* back = backMoveOf(room * 10 + dir)) {
        const std::string target = back;
        add(target[target.size() - 2] - '0', target[target.size() - 1] - '0');
    }
    eng::TextureCache::shared().decodeAhead(names);
}
