#pragma once
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// The game-services leaderboards, kept on this machine: each board's best and last
// submitted value in a small SQLite database in the data directory. Higher is better.
// Submissions are fire-and-forget for the game; a failure is reported on stderr only.
class Leaderboards {
public:
    struct Board {
        std::string name;
        long long best = 0;
        long long last = 0;
        long long submissions = 0;
    };

    static Leaderboards& shared();
    ~Leaderboards();

    // At launch, where the phone signs in to its game services: the boards' file is
    // opened then, so a problem with it shows at start and not after a puzzle.
    bool init();
    bool isInitialized() const { return initialized_; }

    // Default: FileUtils' writable path + "leaderboards.db", opened on first use.
    void setDatabasePath(const std::string& path);
    void close();

    bool submitScore(const std::string& board, long long value);
    std::optional<Board> board(const std::string& name);
    std::vector<Board> boards();  // by name

    // Overlay "leaderboards" over the running scene: every board and its best,
    // closed by its button "leaderboardsClose". False when no scene runs.
    bool showAll(const std::string& title = "Leaderboards");

private:
    bool open();
    std::string path_;
    sqlite3* db_ = nullptr;
    bool initialized_ = false;
};

}  // namespace eng
