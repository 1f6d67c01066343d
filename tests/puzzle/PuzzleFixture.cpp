/*
 * Gives each test a headless game whose files, date, settings and shared globals start from known
 * values. SetUp points the process-wide services at the test's own directory before it creates the
 * app, then sets the keys a puzzle needs; TearDown drops the app and clears what would outlive it.
 * A test then stores a board or keys, opens a screen by name, taps, and reads the nodes back.
 * tapCell and game work on the Director's running scene, so open must come first.
 */
#include "PuzzleFixture.h"

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Store.h"
#include "engine/render/Renderer.h"
#include "engine/services/Leaderboards.h"
#include "puzzle/BlxGame.h"
#include "puzzle/PuzzleProgress.h"
#include "puzzle/Today.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"

void PuzzleFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests carry slashes in their names, which would turn one directory name into
    // nested ones.
    for (char& c : name)
        if (c == '/') c = '_';
    dataDir = std::filesystem::path(KALOA_BINARY_DIR) / "test-puzzle-data" / name;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    eng::Leaderboards::shared().close();
    eng::Leaderboards::shared().setDatabasePath((dataDir / "leaderboards.db").string());
    eng::Settings::shared().set("version_url", "http://127.0.0.1:9/app/kaloa/xmldata.xml");
    eng::Settings::shared().set("ads", "off");
    // These globals live as long as the process, so a value left by an earlier test would carry
    // over.
    B_roomID = B_dirID = B_sceneID = 0;
    lastPageFlagForHowTo.clear();
    m_animating = false;
    blx::setToday(blx::Date{2026, 3, 3});
    app = std::make_unique<testing_support::HeadlessApp>();
    // The score history of each test starts empty.
    eng::FileUtils::shared().setWritablePath(dataDir.string());
    KelSQLite::sqliteResetDataBase("localize");
    // Marks the rules as seen, so that BlxGame opens on the puzzle; the first-visit test sets it
    // back to 0.
    KelD::setIt("watchHowTo", 1);
}

void PuzzleFixture::TearDown() {
    app.reset();
    blx::setToday(std::nullopt);
    eng::Leaderboards::shared().close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void PuzzleFixture::open(const std::string& screen) {
    eng::Scene* scene = ScreenRegistry::create(screen);
    // A fatal assertion returns from this helper only: the calling test carries on after it.
    ASSERT_NE(scene, nullptr) << screen;
    eng::Director::shared().replaceScene(scene);
    app->frames(2);
}

void PuzzleFixture::storeBoard(const blx::Board& board) {
    blx::saveBoard(board);
    KelD::setIt("IsOperated", 1);
}

BlxGame* PuzzleFixture::game() const {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    return s ? dynamic_cast<BlxGame*>(s->mainLayer()) : nullptr;
}

void PuzzleFixture::tapCell(int x, int y, double settle) {
    ASSERT_NE(game(), nullptr);
    const eng::Vec2 p = game()->getPosition(x, y);
    app->tap(p.x, p.y);
    app->seconds(settle);
}

std::string PuzzleFixture::textOf(const std::string& name) const {
    eng::Node* n = app->findNode(name);
    // A missing node and an empty text read the same here, so presence has to be checked with
    // findNode.
    return n ? n->displayedText() : std::string();
}

void PuzzleFixture::shot(const std::string& name) {
    // Screenshots for a person to look at: only when asked for.
    const char* dir = std::getenv("KALOA_PUZZLE_SHOTS");
    if (!dir) return;
    eng::Application::shared().renderFrame();
    eng::Renderer::shared().savePNG(std::string(dir) + "/" + name + ".png");
}
