// The list of the circuits on a real game: what Tab, the arrows, Enter and Esc do while it shows,
// on a running race, a paused one and the end screen.

#include "game.hpp"

#include "circuit.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;
using Key = sf::Keyboard::Key;

constexpr float frame = 0.03f;

class CircuitList : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.prepareRun();
        ASSERT_NO_FATAL_FAILURE(tolvenkix::testing::giveGameTheFocus(keys, game));
    }

    // The shipped circuits, linked in before the game is built: the built-in one, then two more.
    static TestFolder& withShippedCircuits(TestFolder& folder)
    {
        tolvenkix::testing::linkShippedCircuits(folder.path());
        return folder;
    }

    [[nodiscard]] sf::Vector2f carPosition() const { return {game.racecar.getX(), game.racecar.getY()}; }

    TestFolder folder;
    TestFolder& linked = withShippedCircuits(folder);
    Game game;
    X11Session keys;
};

TEST_F(CircuitList, TabHoldsARunningRaceAndTheKeysThenEscLetsItGoOnWhereItWas)
{
    ASSERT_EQ(game.circuits.all().size(), 3u);
    game.racecar.accelerate(10.0f);
    game.runFrame(frame);
    game.handleKeyPress(Key::Tab);
    ASSERT_TRUE(game.circuitList.isShown());
    EXPECT_TRUE(game.pause.isPaused());
    EXPECT_EQ(game.circuitList.rows().size(), 3u);
    EXPECT_EQ(game.circuitList.choice(), 0u);
    const sf::Time atOpen = game.raceTime();
    const sf::Vector2f position = carPosition();
    const std::string clock = game.clockText.getString().toAnsiString();

    // Up held drives nothing; the keys that would change the race under the list do nothing.
    keys.keyDown(XK_Up);
    for (const Key key : {Key::Down, Key::R, Key::C, Key::P, Key::Down, Key::Down, Key::Up}) {
        game.handleKeyPress(key);
        sf::sleep(sf::milliseconds(20));
        game.runFrame(frame);
    }
    keys.releaseAllArrowKeys();
    EXPECT_TRUE(game.circuitList.isShown());
    EXPECT_EQ(game.circuitList.choice(), 1u);
    EXPECT_EQ(game.raceTime(), atOpen);
    EXPECT_EQ(carPosition(), position);
    EXPECT_EQ(game.clockText.getString().toAnsiString(), clock);
    EXPECT_EQ(game.circuits.inUse(), 0u);

    game.handleKeyPress(Key::Escape);
    EXPECT_FALSE(game.circuitList.isShown());
    EXPECT_FALSE(game.pause.isPaused()) << "Esc toggled the pause instead of closing the list";
    game.runFrame(frame);
    EXPECT_LT(game.racecar.getX(), position.x) << "the race did not go on";

    // Tab closes it too.
    game.handleKeyPress(Key::Tab);
    game.handleKeyPress(Key::Tab);
    EXPECT_FALSE(game.circuitList.isShown());
    EXPECT_FALSE(game.pause.isPaused());
}

TEST_F(CircuitList, ARacePausedBeforeStaysPausedAndEnterRacesTheChosenCircuit)
{
    game.handleKeyPress(Key::P);
    game.handleKeyPress(Key::Tab);
    game.handleKeyPress(Key::Escape);
    EXPECT_FALSE(game.circuitList.isShown());
    EXPECT_TRUE(game.pause.isPaused());

    game.handleKeyPress(Key::Tab);
    game.handleKeyPress(Key::Down);
    game.handleKeyPress(Key::Down);
    game.handleKeyPress(Key::Enter);
    EXPECT_FALSE(game.circuitList.isShown());
    EXPECT_FALSE(game.pause.isPaused());
    EXPECT_EQ(game.circuits.inUse(), 2u);
    EXPECT_EQ(game.circuits.current().name, "Long Oval");
    EXPECT_EQ(game.circuits.nameText().getString().toAnsiString(), "Long Oval");
    EXPECT_EQ(game.racecar.getX(), game.circuits.current().startX);
}

TEST_F(CircuitList, OnTheEndScreenTabShowsItAndEnterRacesTheChosenCircuitNotTheSameOne)
{
    game.lapScores = {50000, 40000, 30000};
    game.runFrame(frame);
    ASSERT_FALSE(game.isRacing());
    game.handleKeyPress(Key::Tab);
    EXPECT_TRUE(game.circuitList.isShown());
    EXPECT_FALSE(game.pause.isPaused()) << "a finished race has nothing to pause";
    // The race just recorded is the list's best on the built-in circuit.
    ASSERT_TRUE(game.circuitList.rows()[0].best.bestPoints.has_value());
    EXPECT_EQ(*game.circuitList.rows()[0].best.bestPoints, 50000);
    game.handleKeyPress(Key::Down);
    game.handleKeyPress(Key::Enter);
    EXPECT_TRUE(game.isRacing());
    EXPECT_EQ(game.circuits.inUse(), 1u);
    EXPECT_FALSE(game.circuitList.isShown());

    // Closed again, the end screen's Enter is the end screen's own.
    game.lapScores = {50000, 40000, 30000};
    game.runFrame(frame);
    game.handleKeyPress(Key::Tab);
    game.handleKeyPress(Key::Tab);
    game.handleKeyPress(Key::Enter);
    EXPECT_TRUE(game.isRacing());
    EXPECT_EQ(game.circuits.inUse(), 1u);
}

// Each row's table is read when the list opens: one damaged blanks its own best only.
TEST_F(CircuitList, ADamagedTableBlanksItsOwnRowOnly)
{
    tolvenkix::testing::writeFile(game.circuits.all()[0].highScoreFile, "61000\n");
    tolvenkix::testing::writeFile(game.circuits.all()[1].highScoreFile, "61000\nnot a lap\n");
    tolvenkix::testing::writeFile(game.circuits.all()[2].highScoreFile, "52000\n");
    game.handleKeyPress(Key::Tab);
    const auto& rows = game.circuitList.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].best.bestPoints, 61000);
    EXPECT_EQ(rows[1].best.bestPoints, std::nullopt);
    EXPECT_FALSE(rows[1].best.problem.empty());
    EXPECT_EQ(rows[1].name, "Hairpin Valley");
    EXPECT_EQ(rows[2].best.bestPoints, 52000);
    game.runFrame(frame);
    EXPECT_FALSE(game.circuitList.drawnTexts().empty());
}

} // namespace
