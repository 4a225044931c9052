// The authors' times the game's own driver finds in the background on a real game: a circuit file
// without one shows that it is being found, then the time, in the list, under its name and on the
// end screen; the time and the driver's lap are kept, a later game reads them, and a game closed
// while it searches stores nothing.

#include "game.hpp"

#include "circuit.hpp"
#include "found_times.hpp"
#include "ghost.hpp"
#include "medals.hpp"

#include "files.hpp"

#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;

constexpr float frame = 0.03f;
// Far more than the search of the small loop takes on one core of a loaded machine.
constexpr std::chrono::seconds longestSearch{240};

// The circuit file without an author's time is in the folder before the game reads its circuits.
class WithSquareLoop {
public:
    WithSquareLoop()
    {
        fs::create_directory(folder.path() / tolvenkix::circuitFolder);
        writeFile(folder.path() / tolvenkix::circuitFolder / "square.txt", smallLoopCircuit());
    }

    TestFolder folder;
};

bool listShows(const Game& game, const std::string& text)
{
    for (const sf::Text& drawn : game.circuitList.drawnTexts())
        if (drawn.getString().toAnsiString().find(text) != std::string::npos)
            return true;
    return false;
}

TEST(GameAuthorFinder, ACircuitWithoutAnAuthorsTimeGetsTheDriversFromTheBackgroundAndKeepsIt)
{
    WithSquareLoop files;
    std::optional<Game> game;
    game.emplace();
    game->prepareRun();
    ASSERT_EQ(game->circuits.all().size(), 2u);
    const std::string tag = game->circuits.all()[1].tag;
    EXPECT_FALSE(game->circuits.all()[1].authorMs);
    EXPECT_TRUE(game->circuits.isAuthorBeingFound(1));
    EXPECT_FALSE(game->circuits.isAuthorBeingFound(0)) << "the built-in circuit has its own time";

    // The list shows it being found, and the time once it is known, while it stays open.
    game->handleKeyPress(sf::Keyboard::Tab);
    ASSERT_EQ(game->circuitList.rows().size(), 2u);
    EXPECT_TRUE(game->circuitList.rows()[1].authorBeingFound);
    const std::string row = tolvenkix::circuitListLines(game->circuitList.rows(), 0)[1];
    EXPECT_EQ(row.substr(row.size() - 10), "finding...") << row;
    const auto deadline = std::chrono::steady_clock::now() + longestSearch;
    while (game->authorFinder.isFinding() && std::chrono::steady_clock::now() < deadline) {
        game->runFrame(frame);
        sf::sleep(sf::milliseconds(30));
    }
    ASSERT_FALSE(game->authorFinder.isFinding()) << "no time found within " << longestSearch.count() << " s";
    game->runFrame(frame);
    const std::optional<std::uint32_t> authorMs = game->circuits.all()[1].authorMs;
    ASSERT_TRUE(authorMs) << "the driver found no lap on the small loop";
    EXPECT_FALSE(game->circuits.isAuthorBeingFound(1));
    EXPECT_TRUE(listShows(*game, tolvenkix::secondsText(*authorMs))) << "the list does not show the found time";
    EXPECT_FALSE(listShows(*game, "finding..."));
    EXPECT_EQ(*authorMs % 10, 0u) << "not rounded up to 10 ms";

    // Kept: the time in the store, the driver's lap as its ghost.
    const tolvenkix::FoundTimesReading kept = tolvenkix::readFoundTimes("");
    ASSERT_NE(tolvenkix::foundTimeOf(kept, tag), nullptr);
    EXPECT_EQ(tolvenkix::foundTimeOf(kept, tag)->authorMs, authorMs);
    EXPECT_EQ(tolvenkix::foundTimeOf(kept, tag)->name, "Square Loop");
    const tolvenkix::GhostReading lap = tolvenkix::readGhostFile(tolvenkix::foundDriverGhostPath("", tag), tag);
    ASSERT_TRUE(lap.ghost) << lap.problem;
    EXPECT_EQ(tolvenkix::authorTimeOfLap(lap.ghost->lapMs), *authorMs);

    // Raced: the driver's lap is the ghost, and the end screen's medal line uses the time.
    game->handleKeyPress(sf::Keyboard::Escape);
    game->useCircuit(1);
    EXPECT_TRUE(game->ghost.racesDriver());
    ASSERT_TRUE(game->ghost.run().stored);
    EXPECT_EQ(game->ghost.run().stored->lapMs, lap.ghost->lapMs);
    const std::uint32_t lapPoints = 100000 - *authorMs;
    game->lapScores = {lapPoints, 0, 0};
    game->runFrame(frame);
    EXPECT_EQ(game->raceEnd.medalLine(), tolvenkix::medalLine(*authorMs, tolvenkix::medalTimes(*authorMs)));

    // A later game reads the time at its start and searches nothing.
    game.reset();
    game.emplace();
    EXPECT_EQ(game->circuits.all()[1].authorMs, authorMs);
    EXPECT_FALSE(game->circuits.isAuthorBeingFound(1));
    EXPECT_FALSE(game->authorFinder.isFinding());
}

TEST(GameAuthorFinder, AGameClosedWhileItSearchesStoresNothing)
{
    TestFolder folder;
    // A shipped circuit without its author's time: its search takes many seconds.
    std::string valley = readFile(assetsDirectory() / tolvenkix::circuitFolder / "hairpin_valley.txt");
    const std::size_t author = valley.find("author:");
    ASSERT_NE(author, std::string::npos);
    valley.erase(author, valley.find('\n', author) + 1 - author);
    fs::create_directory(folder.path() / tolvenkix::circuitFolder);
    writeFile(folder.path() / tolvenkix::circuitFolder / "valley.txt", valley);
    {
        Game game;
        ASSERT_TRUE(game.authorFinder.isFinding());
    }
    EXPECT_FALSE(fs::exists(folder.path() / tolvenkix::foundTimesFileName));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("driver-ghost-", 0), std::string::npos) << entry.path();
}

} // namespace
