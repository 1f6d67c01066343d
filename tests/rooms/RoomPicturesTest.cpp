// The resort's generated pictures: every main view, part and bonfire frame the
// main views name is there at its size, and each part is drawn under its spot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/PictureFile.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture as 32-bit RGBA at its logical size, or null when it is missing or unreadable.
Surface load(const std::string& rel) {
    const fs::path p = fs::path(KALOA_RESOURCES_DIR) / rel;
    return Surface(eng::loadUncutPicture(p.string()));
}

bool hasAlphaChannel(const std::string& rel) {
    const fs::path p = fs::path(KALOA_RESOURCES_DIR) / rel;
    Surface raw(IMG_Load(p.string().c_str()));
    return raw && raw->format->Amask != 0;
}

uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3];
}

struct Rect {
    int x1, y1, x2, y2;
};

// Bounding box of the drawn (alpha > 32) pixels, in picture rows from the top.
bool drawnBox(const SDL_Surface* s, Rect& out) {
    out = {s->w, s->h, -1, -1};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(s, x, y) > 32) {
                out.x1 = std::min(out.x1, x);
                out.y1 = std::min(out.y1, y);
                out.x2 = std::max(out.x2, x + 1);
                out.y2 = std::max(out.y2, y + 1);
            }
    return out.x2 > 0;
}

struct Picture {
    const char* path;
    int w, h;
    bool alpha;
};

const Picture kPictures[] = {
    {"room/main/00.jpg", 750, 1622, false},   {"room/main/01.jpg", 750, 1622, false},
    {"room/main/02.jpg", 750, 1622, false},   {"room/main/03.jpg", 750, 1622, false},
    {"room/main/10.jpg", 750, 1622, false},   {"room/main/11.jpg", 750, 1622, false},
    {"room/main/12.jpg", 750, 1622, false},   {"room/main/13-0.jpg", 750, 1622, false},
    {"room/main/13-1.jpg", 750, 1622, false}, {"room/main/23.jpg", 750, 1622, false},
    {"room/main/30.jpg", 750, 1622, false},   {"room/d02/02bar.jpg", 750, 750, false},
    {"room/d02/02barCounter.jpg", 750, 750, false}, {"room/d02/02help.jpg", 750, 750, false},
    {"room/d02/02box.jpg", 750, 750, false},        {"room/d02/02floor.jpg", 750, 750, false},
    {"room/d02/02drum.jpg", 750, 750, false},       {"room/d02/02barChairUp0.jpg", 750, 750, false},
    {"room/d02/02barChairUp1.jpg", 750, 750, false}, {"room/d02/02barChairUp2.jpg", 750, 750, false},
    {"roomParts/p_item/_bar.png", 750, 750, true},
};

TEST(RoomPictures, EveryPictureIsThereAtItsSize) {
    for (const auto& c : kPictures) {
        SCOPED_TRACE(c.path);
        Surface s = load(c.path);
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        EXPECT_EQ(hasAlphaChannel(c.path), c.alpha);
    }
}

// Part and the spot it belongs under. Main-view spots are in the ruler frame
// (y up from 350 units above the lower edge); close-up spots in the square.
struct PartCase {
    const char* path;
    Rect spot;
    bool mainView;
};

const PartCase kParts[] = {
    {"roomParts/pMain/00_bird5.png", {0, 300, 750, 550}, true},
    {"roomParts/pMain/01_woodLog.png", {0, 350, 200, 500}, true},
    {"roomParts/pMain/02_help.png", {0, 0, 750, 350}, true},
    {"roomParts/pMain/02_bar.png", {0, 0, 750, 350}, true},
    {"roomParts/pMain/02_fire0.png", {0, 350, 150, 550}, true},
    {"roomParts/pMain/02_fire1.png", {0, 350, 150, 550}, true},
    {"roomParts/pMain/02_fire2.png", {0, 350, 150, 550}, true},
    {"roomParts/pMain/02_fire3.png", {0, 350, 150, 550}, true},
    {"roomParts/pMain/03_rockMoved.png", {500, 350, 700, 500}, true},
    {"roomParts/pMain/03_sandDigged.png", {500, 350, 700, 500}, true},
    {"roomParts/pMain/03_woodLog.png", {500, 350, 700, 500}, true},
    {"roomParts/pMain/11_stand.png", {500, 150, 650, 500}, true},
    {"roomParts/pMain/12_shutterOpen.png", {150, 200, 300, 500}, true},
    {"roomParts/pMain/12_glass.png", {150, 200, 300, 500}, true},
    {"roomParts/pMain/12_gear.png", {150, 200, 300, 500}, true},
    {"roomParts/pMain/13_stone.png", {0, 150, 200, 500}, true},
    {"roomParts/pMain/13_glass.png", {600, 200, 750, 500}, true},
    {"roomParts/p_item/_bar.png", {0, 300, 250, 500}, false},
};

TEST(RoomPictures, EachPartIsDrawnUnderItsSpot) {
    for (const auto& c : kParts) {
        SCOPED_TRACE(c.path);
        Surface s = load(c.path);
        ASSERT_TRUE(s) << IMG_GetError();
        ASSERT_TRUE(hasAlphaChannel(c.path));
        if (c.mainView) {
            EXPECT_EQ(s->w, 750);
            EXPECT_EQ(s->h, 1622);
        }
        Rect b;
        ASSERT_TRUE(drawnBox(s.get(), b)) << "nothing drawn";
        // An overlay, not a picture: the corners stay clear.
        EXPECT_EQ(alphaAt(s.get(), 0, 0), 0);
        EXPECT_EQ(alphaAt(s.get(), s->w - 1, s->h - 1), 0);
        // Into the spot's frame: row from the top -> y up from the frame's origin.
        const int originRow = c.mainView ? s->h - 350 : s->h;
        const Rect r{b.x1, originRow - b.y2, b.x2, originRow - b.y1};
        const int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
        EXPECT_TRUE(cx >= c.spot.x1 && cx <= c.spot.x2 && cy >= c.spot.y1 && cy <= c.spot.y2)
            << "drawn box " << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2
            << " centred outside the spot";
        const int ix = std::max(0, std::min(r.x2, c.spot.x2) - std::max(r.x1, c.spot.x1));
        const int iy = std::max(0, std::min(r.y2, c.spot.y2) - std::max(r.y1, c.spot.y1));
        const double inside = double(ix) * iy / (double(r.x2 - r.x1) * (r.y2 - r.y1));
        EXPECT_GT(inside, 0.6) << "most of the part lies outside its spot";
    }
}

// A part that redraws a piece of its view fades in at its edge: an opaque pixel beside a
// transparent one becomes a dark seam in the sand or on the wall once the game scales it up.
TEST(RoomPictures, RedrawnPiecesOfAViewFadeInAtTheirEdges) {
    constexpr int kReach = 3;
    for (const char* path : {"roomParts/pMain/03_rockMoved.png", "roomParts/pMain/03_sandDigged.png",
                             "roomParts/pMain/12_shutterOpen.png", "roomParts/pMain/12_glass.png",
                             "roomParts/pMain/12_gear.png"}) {
        SCOPED_TRACE(path);
        Surface s = load(path);
        ASSERT_TRUE(s);
        int hardEdge = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                if (alphaAt(s.get(), x, y) < 160) continue;
                bool besideNothing = false;
                for (int dy = -kReach; dy <= kReach && !besideNothing; ++dy)
                    for (int dx = -kReach; dx <= kReach && !besideNothing; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        besideNothing = nx >= 0 && ny >= 0 && nx < s->w && ny < s->h && alphaAt(s.get(), nx, ny) == 0;
                    }
                hardEdge += besideNothing;
            }
        EXPECT_EQ(hardEdge, 0) << "opaque pixels within " << kReach << " of transparent ones";
    }
}

// The station code on the back of the box cover stays on its card: the card's margins,
// just inside its border, show nothing but the card.
TEST(RoomPictures, TheCodeOnTheBoxCoverFitsItsCard) {
    Surface s = load("Item/p_boxCover_ura.png");
    ASSERT_TRUE(s);
    const SDL_Color card{0xf3, 0xe3, 0xc0, 255};  // the card's fill; border from x 190 to 560
    int inked = 0;
    for (int y = 260; y <= 490; ++y)
        for (int x : {198, 200, 202, 548, 550, 552}) {
            const auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            inked += std::abs(px[0] - card.r) > 30 || std::abs(px[1] - card.g) > 30 || std::abs(px[2] - card.b) > 30;
        }
    EXPECT_EQ(inked, 0) << "text reaches the card's border";
}

TEST(RoomPictures, BonfireFramesDiffer) {
    Surface prev = load("roomParts/pMain/02_fire3.png");
    ASSERT_TRUE(prev);
    for (int i = 0; i < 4; ++i) {
        const std::string path = "roomParts/pMain/02_fire" + std::to_string(i) + ".png";
        SCOPED_TRACE(path);
        Surface cur = load(path);
        ASSERT_TRUE(cur);
        ASSERT_EQ(cur->h * cur->pitch, prev->h * prev->pitch);
        EXPECT_NE(0, std::memcmp(cur->pixels, prev->pixels, size_t(cur->h) * cur->pitch))
            << "frame repeats the one before it";
        prev = std::move(cur);
    }
}

}  // namespace
