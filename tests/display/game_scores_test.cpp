#include "game.hpp"
#include "high_scores.hpp"
#include "media.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;
using Table = ScoreTable;
using Laps = std::array<std::uint32_t, 3>;

const std::set<std::string> assetsAndScores{tolvenkix::fontFile, tolvenkix::musicFile, tolvenkix::highScoreFileName};

const std::string tenSorted = "1000\n900\n800\n700\n600\n500\n400\n300\n200\n100\n";

struct EndOfRace {
    const char* name;
    std::optional<std::string> fileBefore;
    Laps laps;
    Table expected;
};

void PrintTo(const EndOfRace& race, std::ostream* out)
{
    *out << race.name;
}

// A real game in a folder of its own, at the end of a three-lap race.
class GameScores : public ::testing::Test {
protected:
    void finishWithLaps(const Laps& laps)
    {
        game.lapScores.assign(laps.begin(), laps.end());
        game.displayEndGame();
    }

    TestFolder folder;
    fs::path file = folder.path() / tolvenkix::highScoreFileName;
    Game game;
};

class GameScoresEndOfRace : public GameScores, public ::testing::WithParamInterface<EndOfRace> {};

TEST_P(GameScoresEndOfRace, OffersTheBestLapAndRewritesTheFileHighestFirst)
{
    const EndOfRace& race = GetParam();
    if (race.fileBefore)
        writeFile(file, *race.fileBefore);

    finishWithLaps(race.laps);

    EXPECT_EQ(game.highScores, race.expected);
    Laps sortedLaps = race.laps;
    std::sort(sortedLaps.begin(), sortedLaps.end());
    EXPECT_EQ(game.lapScores, std::vector<std::uint32_t>(sortedLaps.begin(), sortedLaps.end()));
    EXPECT_EQ(readFile(file), tableText(race.expected));
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
}

// How the file is read and how the best lap enters the table are high_scores_test's; these cases show
// that the end of a race reads the file, offers the race's best lap and rewrites the file.
INSTANTIATE_TEST_SUITE_P(
    Races, GameScoresEndOfRace,
    ::testing::Values(
        EndOfRace{"NoFile", std::nullopt, {300, 500, 400}, {500}},
        EndOfRace{
            "TenWithLastEqualToBest", tenSorted, {20, 100, 50}, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        EndOfRace{
            "TenWithLastBelowBest", tenSorted, {10, 650, 20}, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        EndOfRace{"FewerThanTenBestBelowAll", "900\n800\n700\n", {1, 3, 2}, {900, 800, 700, 3}},
        EndOfRace{"NegativeEntriesAndZeroLaps", "20\n-3\n-40\n", {0, 0, 0}, {20, 0, -3, -40}},
        EndOfRace{"HighestLapPoints", "99999\n", {0, 100000, 5}, {100000, 99999}}),
    [](const ::testing::TestParamInfo<EndOfRace>& race) { return std::string(race.param.name); });

TEST_F(GameScores, LaterEndScreensLeaveTheFileAndTableAlone)
{
    writeFile(file, "900\n800\n");
    finishWithLaps({100, 300, 200});
    ASSERT_EQ(game.highScores, (Table{900, 800, 300}));

    // Were the update run again, this file would be read into the table and rewritten.
    writeFile(file, "7\n  8");
    game.displayEndGame();
    game.displayEndGame();

    EXPECT_EQ(game.highScores, (Table{900, 800, 300}));
    EXPECT_EQ(readFile(file), "7\n  8");
}

// Caps the size of files this process writes, so a write fails as on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        applied = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool applied = false;

private:
    rlimit previous{};
    void (*previousHandler)(int);
};

TEST_F(GameScores, FullDiskKeepsTheOldFileWhileTheEndScreenShowsTheNewTable)
{
    writeFile(file, tenSorted);
    {
        const FullDisk disk(8);
        ASSERT_TRUE(disk.applied);
        finishWithLaps({10, 650, 20});
    }
    EXPECT_EQ(game.highScores, (Table{1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
    EXPECT_EQ(readFile(file), tenSorted);
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
}

} // namespace
