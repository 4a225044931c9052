/*
 * Runs the end-of-race step of a real Game against a high-score file in a temporary folder, then
 * compares the table in memory, the laps and the bytes on disk. The parameterised races write an
 * optional file, set three laps and call displayEndGame once. The single tests then cover what
 * that one run leaves behind: further calls must change nothing, and a write cut short must leave
 * the earlier file whole.
 */
#include "game.hpp"
#include "high_scores.hpp"

#include "test_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using tolvenkix::testing::TestFolder;
using Table = std::vector<std::int32_t>;
using Laps = std::array<std::uint32_t, 3>;

// A file that cannot be opened reads as an empty string, so a missing score file shows up as a
// failed comparison and not as an exception.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the game opens it. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string linesOf(const Table& table)
{
    std::string text;
    for (const std::int32_t entry : table)
        text += std::to_string(entry) + "\n";
    return text;
}

// A set, because a directory iterator gives names in no particular order.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Compared for equality with the folder's names, so a temporary file or a kept copy left beside
// the scores fails the test.
const std::set<std::string> assetsAndScores{"cascaydia.otf", "background_music.wav", tolvenkix::highScoreFileName};

const std::string tenSorted = "1000\n900\n800\n700\n600\n500\n400\n300\n200\n100\n";
const std::string twelveSorted = "1200\n1100\n" + tenSorted;

// No fileBefore means that no file is written at all, which is a different case from an empty
// file.
struct EndOfRace {
    const char* name;
    std::optional<std::string> fileBefore;
    Laps laps;
    Table expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the race's name where it would
// otherwise dump the struct.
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

    // Members are built in this order: file takes its path from folder, so folder has to be
    // declared first.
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
    // The end step leaves the laps in ascending order: 300, 500, 400 become 300, 400, 500.
    Laps sortedLaps = race.laps;
    std::sort(sortedLaps.begin(), sortedLaps.end());
    EXPECT_EQ(game.lapScores, std::vector<std::uint32_t>(sortedLaps.begin(), sortedLaps.end()));
    EXPECT_EQ(readFile(file), linesOf(race.expected));
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
}

// A lap enters a table of ten or more when it beats the last entry, and then one entry at most is
// dropped. With ten entries ending in 100, a lap of 650 makes eleven and the 100 goes, while a lap
// of 100 does not enter. Twelve entries are not cut to ten: 150 makes thirteen and leaves twelve.
INSTANTIATE_TEST_SUITE_P(
    Races, GameScoresEndOfRace,
    ::testing::Values(
        EndOfRace{"NoFile", std::nullopt, {300, 500, 400}, {500}},
        EndOfRace{
            "TenWithLastEqualToBest", tenSorted, {20, 100, 50}, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        EndOfRace{
            "TenWithLastBelowBest", tenSorted, {10, 650, 20}, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        EndOfRace{"FewerThanTenBestBelowAll", "900\n800\n700\n", {1, 3, 2}, {900, 800, 700, 3}},
        // The file's last entry decides, not its lowest one.
        EndOfRace{"UnsortedTenBestEqualToLast",
                  "5\n1000\n900\n800\n700\n600\n500\n400\n300\n200\n",
                  {200, 1, 2},
                  {1000, 900, 800, 700, 600, 500, 400, 300, 200, 5}},
        EndOfRace{"UnsortedTenBestAboveLast",
                  "1000\n5\n900\n800\n700\n600\n500\n400\n300\n200\n",
                  {250, 1, 2},
                  {1000, 900, 800, 700, 600, 500, 400, 300, 250, 200}},
        EndOfRace{"NegativeEntriesAndZeroLaps", "20\n-3\n-40\n", {0, 0, 0}, {20, 0, -3, -40}},
        EndOfRace{"EqualValuesKeptApart", "500\n500\n300\n", {500, 100, 200}, {500, 500, 500, 300}},
        EndOfRace{"LooseWhiteSpace", "\n 800\t700\r\n\r\n600 500\n\n400", {450, 1, 2}, {800, 700, 600, 500, 450, 400}},
        EndOfRace{"TwelveBestEntering",
                  twelveSorted,
                  {150, 1, 2},
                  {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 150}},
        EndOfRace{"TwelveBestNotEntering",
                  twelveSorted,
                  {50, 1, 2},
                  {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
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
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write over the limit
    // fail with an error the game can handle.
    explicit FullDisk(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // The hard limit stays as it was, so the destructor may raise the soft limit again without
        // privileges.
        const rlimit limit{bytes, previous.rlim_max};
        applied = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is lifted before the handler returns, so no write can meet the low limit with the
    // old signal action in force.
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
        // Eight bytes hold "1000" with its line feed and "900", so writing the new table breaks
        // off in its second line. The inner scope restores the limit before the checks.
        const FullDisk disk(8);
        ASSERT_TRUE(disk.applied);
        finishWithLaps({10, 650, 20});
    }
    EXPECT_EQ(game.highScores, (Table{1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
    EXPECT_EQ(readFile(file), tenSorted);
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
}

} // namespace
