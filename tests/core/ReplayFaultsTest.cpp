// Replay steps that must fail instead of answering ok: a node nobody can see, a file
// that was not written, a store value that did not reach the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/AppDelegate.h"
#include "app/Replay.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Store.h"
#include "engine/text/Label.h"
#include "../store/Faults.h"
#include "../store/TempDir.h"
#include "support/Harness.h"

namespace {

class ReplaySteps : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{}, false};
    ReplayRunner runner{layoutJson};

    bool run(const std::string& line, std::string& error) {
        auto c = parseReplayLine(line, 1, error);
        return c && runner.execute(*c, error);
    }
    bool run(const std::string& line) {
        std::string error;
        return run(line, error);
    }
};

}  // namespace

TEST_F(ReplaySteps, FullyTransparentNodesAreNotVisible) {
    eng::Scene* scene = eng::Scene::create();
    auto* holder = eng::Node::create();
    holder->setCascadeOpacityEnabled(true);
    auto* label = eng::Label::createWithSystemFont("Continue", "", 30);
    label->setName("continueLabel");
    label->setPosition(300, 300);
    holder->addChild(label);
    scene->addChild(holder);
    eng::Director::shared().replaceScene(scene);
    app.frames(1);

    EXPECT_TRUE(run("expect-text Continue"));
    EXPECT_TRUE(run("tapnode continueLabel"));
    for (eng::Node* faded : {static_cast<eng::Node*>(label), holder}) {
        faded->setOpacity(0);
        EXPECT_FALSE(run("expect-text Continue"));
        EXPECT_FALSE(run("tapnode continueLabel"));
        faded->setOpacity(255);
    }
    // A parent that does not pass its opacity on hides nothing.
    holder->setCascadeOpacityEnabled(false);
    holder->setOpacity(0);
    EXPECT_TRUE(run("expect-text Continue"));
}

// A full disk, as the kernel gives it under a file-size limit (never a shared device:
// a failed write may remove what it wrote).
TEST_F(ReplaySteps, FilesThatWereNotWrittenFail) {
    TempDir dir;
    eng::Store::shared().setText("filler", std::string(200, 'f'));
    for (const char* verb : {"shot", "dump-store", "dump-layout"}) {
        SCOPED_TRACE(verb);
        std::string error;
        {
            faults::FileSizeLimit full(64);
            EXPECT_FALSE(run(std::string(verb) + " " + dir.path() + "/full", error));
        }
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_FALSE(run(std::string(verb) + " " + dir.path() + "/no/such/dir/file"));
        EXPECT_TRUE(run(std::string(verb) + " " + dir.path() + "/ok"));
    }
}

TEST_F(ReplaySteps, StoreValuesThatDidNotReachTheDiskFail) {
    TempDir dir;
    ASSERT_TRUE(eng::Store::shared().open(dir.path()));
    EXPECT_TRUE(run("store-int LastRroomID 1"));
    faults::LockHolder lock(dir / "store.db", "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(lock.held());
    std::string error;
    EXPECT_FALSE(run("store-int LastDirID 3", error));
    EXPECT_NE(error.find("LastDirID did not reach the disk"), std::string::npos) << error;
    EXPECT_FALSE(run("store-text loc ja"));
    eng::Store::shared().close();
}
