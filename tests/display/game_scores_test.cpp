#include "game.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "overlays.hpp"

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

// Beside the end screen's lines, each lap's time as its points count it, and beneath its keys the
// medal the race's best lap earned on the circuit raced: the built-in one given an author's time of
// 69.490 s (gold 74 s, silver 84 s, bronze 105 s), other author's times, and none.
TEST_F(GameScores, TheEndScreenShowsEachLapsTimeAndTheMedalTheBestLapEarned)
{
    struct Case {
        std::optional<std::uint32_t> authorMs;
        Laps laps;
        const char* medalLine;
        // Of the best lap, then of the table: the race's best and the 50000 points before it.
        std::array<const char*, 3> times;
    };
    const Case cases[] = {
        {69490,
         {31000, 2000, 100},
         "Author: 0.490 s under the author's 69.490 s",
         {"69.000 s", "50.000 s", "69.000 s"}},
        {69490,
         {30510, 30000, 100},
         "Author: 0.000 s under the author's 69.490 s",
         {"69.490 s", "50.000 s", "69.490 s"}},
        {69490, {30000, 29000, 0}, "Gold: author at 69.490 s, 0.510 s to go", {"70.000 s", "50.000 s", "70.000 s"}},
        {69490, {26000, 25000, 0}, "Gold: author at 69.490 s, 4.510 s to go", {"74.000 s", "50.000 s", "74.000 s"}},
        {69490, {25999, 16000, 0}, "Silver: gold at 74.000 s, 0.001 s to go", {"74.001 s", "50.000 s", "74.001 s"}},
        {69490, {15999, 1, 0}, "Bronze: silver at 84.000 s, 0.001 s to go", {"84.001 s", "50.000 s", "84.001 s"}},
        {69490, {1, 1, 0}, "Bronze: silver at 84.000 s, 15.999 s to go", {"99.999 s", "50.000 s", "99.999 s"}},
        // A lap of 0 points took 100 s or more, which a bronze of 105 s cannot be told from.
        {69490, {0, 0, 0}, "No medal: bronze at 105.000 s", {"100.000 s", "50.000 s", "100.000 s"}},
        {41000, {37999, 0, 0}, "No medal: bronze at 62.000 s, 0.001 s to go", {"62.001 s", "50.000 s", "62.001 s"}},
        {std::nullopt, {90000, 0, 0}, "", {"10.000 s", "10.000 s", "50.000 s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medalLine);
        writeFile(file, "50000\n");
        game.startNewRace();
        tolvenkix::Circuit timed = game.circuits.current();
        timed.authorMs = c.authorMs;
        game.circuits.add(timed);
        game.useCircuit(game.circuits.all().size() - 1);
        game.lapScores.assign(c.laps.begin(), c.laps.end());
        game.runFrame(0.03f);

        EXPECT_EQ(game.raceEnd.medalLine(), c.medalLine);
        const sf::Vector2f car(game.racecar.getX(), game.racecar.getY());
        const std::vector<sf::Text>& medal = game.raceEnd.medalTexts();
        if (*c.medalLine == '\0') {
            EXPECT_TRUE(medal.empty());
        } else {
            ASSERT_EQ(medal.size(), 1u);
            EXPECT_EQ(medal[0].getString().toAnsiString(), c.medalLine);
            EXPECT_EQ(medal[0].getPosition(), tolvenkix::endGameMedalLine(c.medalLine, car).position);
        }
        // Each time on its line's height, right of the line, which keeps its own text.
        const std::vector<sf::Text>& times = game.raceEnd.timeTexts();
        const std::vector<sf::Text>& lines = game.raceEnd.lineTexts();
        ASSERT_EQ(times.size(), 3u);
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(times[i].getString().toAnsiString(), c.times[i]);
            EXPECT_EQ(times[i].getPosition().y, lines[i].getPosition().y);
            EXPECT_GT(times[i].getPosition().x, lines[i].getGlobalBounds().left + lines[i].getGlobalBounds().width);
        }
    }
}

} // namespace
