/*
 * Gives a screen test a headless game with known globals, its own data directory and a version
 * address that refuses connections. SetUp resets the globals, then sets the address and the
 * directory, and only then starts the game, because the boot scene runs as soon as it is created.
 * A test that needs another address turns autoStart off before calling SetUp and calls start()
 * itself. TearDown takes the game down before its files.
 */
#include "ScreenFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "services/Globals.h"

void ScreenFixture::SetUp() {
    roomID = 0;
    dirID = 0;
    EndingFlag = 0;
    FromKelDFlag = 0;
    B_roomID = B_dirID = B_sceneID = 0;
    STAGE = 0;
    cannotPlayReason.clear();
    setVersionUrl(closedUrl());
    // A fresh data directory each time: a first start has no working databases yet.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests carry slashes in their names, which would nest directories.
    // "Table/BootOutcome" becomes "Table_BootOutcome".
    for (char& c : name)
        if (c == '/') c = '_';
    dataDir_ = std::filesystem::path(KALOA_BINARY_DIR) / "test-screens-data" / name;
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    eng::FileUtils::shared().setWritablePath(dataDir_.string());
    if (autoStart) start();
}

void ScreenFixture::TearDown() {
    // The game must be gone before its directory is removed. The error code overload keeps a
    // failed removal from throwing out of TearDown.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void ScreenFixture::start() { app = std::make_unique<testing_support::HeadlessApp>(device); }

void ScreenFixture::setVersionUrl(const std::string& url) { eng::Settings::shared().set("version_url", url); }

std::string ScreenFixture::closedUrl() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. The socket is
    // bound but never listens, and it is closed before the address is returned. If a step fails,
    // port 9 remains.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 9;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/app/kaloa/xmldata.xml";
}

std::string ScreenFixture::textOf(const std::string& name) const {
    eng::Node* n = app->findNode(name);
    return n ? n->displayedText() : std::string();
}

bool ScreenFixture::shown(const std::string& name) const {
    eng::Node* n = app->findNode(name);
    return n && n->isVisibleInTree();
}

std::string ScreenFixture::missingAssets() const { return eng::AssetAudit::report(); }
