#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "support/Harness.h"

// The game headless, with the globals a screen reads back at their start values and
// the version address pointing at a closed loopback port unless a test sets another.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the game (the boot scene runs first).
    void start();
    // An address on a loopback port nothing listens on.
    static std::string closedUrl();
    void setVersionUrl(const std::string& url);
    // Text of the front-most visible node with that name ("" when there is none).
    std::string textOf(const std::string& name) const;
    bool shown(const std::string& name) const;
    std::string missingAssets() const;

    std::unique_ptr<testing_support::HeadlessApp> app;
    bool autoStart = true;
    eng::DeviceProfile device;  // the profile start() uses

private:
    std::filesystem::path dataDir_;
};
