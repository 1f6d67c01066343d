#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "puzzle/BlockRules.h"
#include "support/Harness.h"

class BlxGame;

// The game headless with its own data directory (the score history lives there),
// the version check pointed at a closed port, and a screen opened by its name.
class PuzzleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void open(const std::string& screen);
    // The board written into the 100 cell keys as a stage in progress.
    static void storeBoard(const blx::Board& board);
    BlxGame* game() const;
    // Taps the centre of cell (x, y) and lets the move play out.
    void tapCell(int x, int y, double settle = 1.0);
    std::string textOf(const std::string& name) const;
    void shot(const std::string& name);

    std::unique_ptr<testing_support::HeadlessApp> app;
    std::filesystem::path dataDir;
};
