// A gamepad on a real game: its events as SFML gives them to the window, its state through the poll,
// as the machines the tests run on have no joystick.

#include "game.hpp"

#include "gamepad.hpp"
#include "input_mapping.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;

constexpr float frame = 0.03f;

class GameGamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.prepareRun();
        ASSERT_NO_FATAL_FAILURE(tolvenkix::testing::giveGameTheFocus(keys, game));
    }

    void handlePadEvent(sf::Event::EventType type, unsigned button = 0)
    {
        sf::Event event{};
        event.type = type;
        if (type == sf::Event::JoystickButtonPressed)
            event.joystickButton = {0, button};
        else
            event.joystickConnect = {0};
        game.handleEvent(event);
    }

    [[nodiscard]] bool atTheStart() const
    {
        const tolvenkix::Circuit& circuit = game.circuits.current();
        return game.racecar.getX() == circuit.startX && game.racecar.getY() == circuit.startY &&
               game.quadrantLog.size() == 1;
    }

    TestFolder folder;
    Game game;
    X11Session keys;
};

TEST_F(GameGamepad, StartPausesAndGoesOnAndBackStartsANewRace)
{
    game.runFrame(frame);
    handlePadEvent(sf::Event::JoystickButtonPressed, 7);
    EXPECT_TRUE(game.pause.isPaused());
    handlePadEvent(sf::Event::JoystickButtonPressed, 7);
    EXPECT_FALSE(game.pause.isPaused());

    // A race under way: the car off the start, a mark logged.
    game.racecar.setPosition(700.0f, 90.0f);
    game.quadrantLog.emplace_back(2, "00:05:000");
    ASSERT_FALSE(atTheStart());
    handlePadEvent(sf::Event::JoystickButtonPressed, 6);
    EXPECT_TRUE(atTheStart());
    EXPECT_FALSE(game.pause.isPaused());
}

TEST_F(GameGamepad, APadDisconnectedWhileRacingPausesTheRaceAndOneConnectedDoesNot)
{
    game.runFrame(frame);
    handlePadEvent(sf::Event::JoystickConnected);
    EXPECT_FALSE(game.pause.isPaused());
    handlePadEvent(sf::Event::JoystickDisconnected);
    EXPECT_TRUE(game.pause.isPaused());
    // Still paused, as after a lost focus: the player goes on.
    handlePadEvent(sf::Event::JoystickDisconnected);
    EXPECT_TRUE(game.pause.isPaused());
}

TEST_F(GameGamepad, APolledPadDrivesTheCarForwardAndTheKeysAreNotNeeded)
{
    tolvenkix::PadSnapshot pad;
    pad.buttons[0] = true;
    game.gamepad = tolvenkix::Gamepad(tolvenkix::defaultPadBindings(), [&pad] { return std::vector{pad}; });
    const float startX = game.racecar.getX();
    for (int i = 0; i < 10; ++i)
        game.runFrame(frame);
    // Facing left at the start: forward is to the left.
    EXPECT_GT(game.racecar.getSpeed(), 0.0f);
    EXPECT_LT(game.racecar.getX(), startX);

    pad.buttons[0] = false;
    const float rolling = game.racecar.getSpeed();
    game.runFrame(frame);
    EXPECT_LT(game.racecar.getSpeed(), rolling) << "the car did not coast once the button was let go";
}

} // namespace
