// Several games in one folder ending their races at the same moment, as processes of the update
// helper: every best lap that ranks stays in the table, and the file is whole at every moment.

#include "ghost.hpp"
#include "high_scores.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;
using Table = ScoreTable;

constexpr int rounds = 60;
constexpr int gamesAtOnce = 8;
static_assert(gamesAtOnce <= static_cast<int>(tolvenkix::highScoreTableSize), "every lap of a round must rank");

// The written form, highest first, and at most the ten a table holds.
bool isWrittenForm(const std::string& text)
{
    const std::optional<ScoreTable> table = tableFromText(text);
    return table && std::is_sorted(table->begin(), table->end(), std::greater<>()) &&
           table->size() <= tolvenkix::highScoreTableSize;
}

// Starts the update helper; it waits until `go` is closed for writing.
pid_t startUpdate(const fs::path& file, std::int32_t bestLap, int go)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(go, STDIN_FILENO);
        const std::string lap = std::to_string(bestLap);
        ::execl(TOLVENKIX_SCORE_UPDATE_HELPER, TOLVENKIX_SCORE_UPDATE_HELPER, file.c_str(), lap.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Asked without reaping it, so its exit code can be read afterwards.
bool isRunning(pid_t child)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int exitCodeOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ScoreFileLock, GamesEndingAtOnceAllKeepTheirBestLapAndTheFileStaysWhole)
{
    const TestFolder folder(false);
    const fs::path file = folder.path() / tolvenkix::highScoreFileName;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::int32_t> offered;
    long snapshots = 0;
    for (int round = 0; round < rounds; ++round) {
        int go[2];
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        std::vector<pid_t> games;
        for (int game = 0; game < gamesAtOnce; ++game) {
            // Each round's laps beat all earlier ones, so every one of them belongs in the table.
            const std::int32_t bestLap = 1000 + round * gamesAtOnce + game;
            offered.push_back(bestLap);
            games.push_back(startUpdate(file, bestLap, go[0]));
            ASSERT_GT(games.back(), 0);
        }
        ::close(go[0]);
        ::close(go[1]);

        // Read the file while they update it: each reading sees a whole table or no file yet.
        for (;;) {
            const bool running = std::any_of(games.begin(), games.end(), isRunning);
            if (fs::exists(file)) {
                const std::string text = readFile(file);
                ++snapshots;
                ASSERT_TRUE(isWrittenForm(text)) << "round " << round << ", the file mid-update:\n" << text;
            }
            if (!running)
                break;
        }
        for (const pid_t game : games)
            EXPECT_EQ(exitCodeOf(game), 0) << "round " << round;

        Table expected = offered;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        expected.resize(std::min(expected.size(), tolvenkix::highScoreTableSize));
        ASSERT_EQ(readFile(file), tableText(expected)) << "round " << round;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The lock is the folder itself: no lock file, no temporary file, no kept copy stays.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{tolvenkix::highScoreFileName});
    std::cout << rounds << " rounds of " << gamesAtOnce << " updates at once took " << took.count() << " ms; "
              << snapshots << " readings of the file mid-update, all whole\n";
}

TEST(ScoreFileLock, AGameFindingTheLockHeldSavesAnywayAfterItsWait)
{
    const TestFolder folder(false);
    const fs::path file = folder.path() / tolvenkix::highScoreFileName;
    writeFile(file, "700\n600\n");
    const tolvenkix::HighScoreLock held(file.string());
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(tolvenkix::HighScoreLock(file.string(), std::chrono::milliseconds(20)).held());

    int go[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    const pid_t game = startUpdate(file, 650, go[0]);
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(exitCodeOf(game), 0);
    EXPECT_EQ(readFile(file), "700\n650\n600\n");
}

// The ghost is saved under the same lock as the table; where the score file is a link into another
// folder, both folders are held, and one folder named twice is held once.
TEST(ScoreFileLock, IsHeldOnEveryFolderTheFilesReallyLieIn)
{
    const TestFolder folder(false);
    const fs::path elsewhere = folder.path() / "elsewhere";
    fs::create_directory(elsewhere);
    writeFile(elsewhere / "scores.txt", "700\n");
    const fs::path scores = folder.path() / tolvenkix::highScoreFileName;
    fs::create_symlink(elsewhere / "scores.txt", scores);
    const fs::path ghost = folder.path() / tolvenkix::ghostFileName;
    constexpr std::chrono::milliseconds brief(20);
    {
        const tolvenkix::HighScoreLock both({scores.string(), ghost.string()});
        ASSERT_TRUE(both.held());
        EXPECT_FALSE(tolvenkix::FolderLock((elsewhere / "scores.txt").string(), brief).held());
        EXPECT_FALSE(tolvenkix::FolderLock(ghost.string(), brief).held());
    }
    {
        const tolvenkix::HighScoreLock once({ghost.string(), (folder.path() / "other.txt").string()}, brief);
        EXPECT_TRUE(once.held());
    }
    EXPECT_TRUE(tolvenkix::FolderLock(ghost.string(), brief).held());
}

} // namespace
