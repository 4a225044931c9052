/*
 * Drives a real game through an X11 display to check when the race stands still and when the arrow
 * keys count. The fixture builds the game in a folder of its own and gives its window the focus.
 * The tests then hold keys through the X session, step frames by hand, and compare position, speed
 * and race time before and after. Key presses that are commands go straight to the game's handler,
 * while held arrows and focus changes come from the display.
 */
#include "game.hpp"

#include "car_tuning.hpp"
#include "driving.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;

constexpr float frame = 0.03f;
// On the top straight, with room ahead to the left.
const sf::Vector2f clearSpot(1000.0f, 80.0f);

class PauseAndFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.prepareRun();
        ASSERT_NO_FATAL_FAILURE(tolvenkix::testing::giveGameTheFocus(keys, game));
    }

    // The car at the spot, rolling forward at 300 px/s.
    void placeRollingCar()
    {
        // Both placements in a test must start from the same state, since the results are compared
        // for exact equality; without the reset, speed left from the first run would carry into
        // the second.
        game.racecar.reset();
        game.placeCarAtStart();
        game.racecar.setPosition(clearSpot.x, clearSpot.y);
        game.racecar.accelerate(10.0f);
    }

    [[nodiscard]] sf::Vector2f carPosition() const { return {game.racecar.getX(), game.racecar.getY()}; }

    // The game's own events, handled until the condition holds.
    template <typename Condition> bool handleEventsUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            game.handleEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // game and outlasts it.
    TestFolder folder;
    Game game;
    X11Session keys;
};

TEST_F(PauseAndFocus, ALateFrameMovesTheCarNoFurtherThanOneOfATenthOfASecond)
{
    keys.keyDown(XK_Up);
    placeRollingCar();
    game.runFrame(tolvenkix::maxControlsStep);
    const sf::Vector2f capped = carPosition();
    const float cappedSpeed = game.racecar.getSpeed();

    placeRollingCar();
    game.runFrame(3.0f);
    keys.releaseAllArrowKeys();

    // At 300 px/s a step of 0.1 s covers about 30 px leftwards, so x must fall below 975. Without
    // this, two cars that never moved would pass as equal.
    ASSERT_LT(capped.x, clearSpot.x - 25.0f) << "the car did not move";
    EXPECT_EQ(carPosition(), capped);
    EXPECT_EQ(game.racecar.getSpeed(), cappedSpeed);
}

TEST_F(PauseAndFocus, APauseHoldsTheClockTheCarAndTheKeysAndIsNoRaceTime)
{
    placeRollingCar();
    game.runFrame(frame);
    game.handleKeyPress(sf::Keyboard::P);
    ASSERT_TRUE(game.pause.isPaused());
    const sf::Time atPause = game.raceTime();
    const sf::Vector2f position = carPosition();
    const float speed = game.racecar.getSpeed();
    const std::string clock = game.clockText.getString().toAnsiString();

    keys.keyDown(XK_Up);
    for (int i = 0; i < 3; ++i) {
        sf::sleep(sf::milliseconds(50));
        game.runFrame(frame);
    }
    EXPECT_EQ(game.raceTime(), atPause);
    EXPECT_EQ(carPosition(), position);
    EXPECT_EQ(game.racecar.getSpeed(), speed);
    EXPECT_EQ(game.clockText.getString().toAnsiString(), clock);

    game.handleKeyPress(sf::Keyboard::Escape);
    EXPECT_FALSE(game.pause.isPaused());
    // The race clock runs on through the pause, and the race time leaves out at least the three
    // sleeps of 50 ms.
    EXPECT_GE(game.raceClock.getElapsedTime() - game.raceTime(), sf::milliseconds(150));
    game.runFrame(frame);
    keys.releaseAllArrowKeys();
    EXPECT_LT(game.racecar.getX(), position.x);

    // A new race started while paused runs, its time counted from its own start.
    game.handleKeyPress(sf::Keyboard::P);
    sf::sleep(sf::milliseconds(50));
    // Started just before R and read after the race time, so it is an upper bound for a race
    // counted from R.
    const sf::Clock sinceR;
    game.handleKeyPress(sf::Keyboard::R);
    const sf::Time raceTime = game.raceTime();
    EXPECT_LE(raceTime, sinceR.getElapsedTime()) << "the race time was not counted from R";
    EXPECT_FALSE(game.pause.isPaused());
    EXPECT_EQ(game.pause.pausedTotal(), sf::Time::Zero);

    // The end screen has nothing to pause.
    game.lapScores = {1, 2, 3};
    game.handleKeyPress(sf::Keyboard::P);
    EXPECT_FALSE(game.pause.isPaused());
}

TEST_F(PauseAndFocus, ArrowsDriveOnlyWithTheFocusAndLosingItPauses)
{
    // A lost-focus event while the window still has the focus is the handing around of a window being made.
    sf::Event lostFocus;
    lostFocus.type = sf::Event::LostFocus;
    game.handleEvent(lostFocus);
    EXPECT_TRUE(game.session.hasKeyboardFocus());
    EXPECT_FALSE(game.pause.isPaused());

    keys.openOtherWindow();
    ASSERT_TRUE(handleEventsUntil([&] { return game.pause.isPaused(); })) << "focus elsewhere did not pause the race";
    EXPECT_FALSE(game.session.hasKeyboardFocus());

    // Going on without the focus: the keys held in the other window do not drive.
    game.handleKeyPress(sf::Keyboard::P);
    keys.keyDown(XK_Up);
    keys.keyDown(XK_Left);
    game.runFrame(frame);
    game.runFrame(frame);
    EXPECT_EQ(game.racecar.getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(game.racecar.getRotation(), tolvenkix::carStartHeading);

    // Up is still held from before, so regaining the focus is all that lets the next frame drive.
    ASSERT_NO_FATAL_FAILURE(tolvenkix::testing::giveGameTheFocus(keys, game));
    game.runFrame(frame);
    keys.releaseAllArrowKeys();
    EXPECT_GT(game.racecar.getSpeed(), 0.0f);
    EXPECT_FALSE(game.pause.isPaused());
}

} // namespace
