#include "escape/ViewPictures.h"

#include <cctype>

#include "escape/Catalogue.h"
#include "escape/Pictures.h"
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

std::vector<std::string> picturesOfCloseUps(const std::vector<std::string>& spots, size_t most) {
    std::vector<std::string> names;
    size_t taken = 0;
    for (const std::string& spot : spots) {
        if (taken == most) break;
        if (spot.rfind("move", 0) == 0 || catalogue::findTapRule(spot)) continue;
        const catalogue::Entry* entry = catalogue::findEntry(spot);
        if (!entry || entry->isAction || entry->isForward) continue;
        names.push_back(kelgame::pictureFile(entry->pictureFor(spot), ".jpg", ".png"));
        collectParts(entry->elements, names);
        ++taken;
    }
    if (taken > 0) names.push_back("detailBack.png");  // the frame every close-up opens in
    return names;
}

void decodeNeighbourViews(int room, int dir, const std::vector<std::string>& spots) {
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
    // A close-up's photo decoded on the tap is most of what opening it costs. Each is
    // 2.25 MiB decoded: a few, not every spot of a busy view.
    const std::vector<std::string> closeUps = picturesOfCloseUps(spots, kCloseUpsAhead);
    names.insert(names.end(), closeUps.begin(), closeUps.end());
    eng::TextureCache::shared().decodeAhead(names);
}
