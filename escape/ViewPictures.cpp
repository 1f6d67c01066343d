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

std::vector<std::string> picturesOfMainView(int room, int dir) {
    const catalogue::MainView* view = catalogue::findMainView(room * 10 + dir);
    if (!view) return {};
    std::vector<std::string> names{KelD::viewName(room, dir) + ".jpg", "ruler0.png"};
    collectParts(view->elements, names);
    return names;
}

void decodeNeighbourViews(int room, int dir) {
    std::vector<std::string> names;
    for (int turn : {1, 3}) {
        std::vector<std::string> more = picturesOfMainView(room, (dir + turn) % 4);
        names.insert(names.end(), more.begin(), more.end());
    }
    eng::TextureCache::shared().decodeAhead(names);
}
