/*
 * Drives a real game through single controls steps and checks the speed, heading, penalty factor,
 * wall outline and readouts each one leaves. A test places the car, gives it a speed, holds arrow
 * keys on the display and calls driveCar directly, so the length of the step is the test's own
 * choice. Keys have to be down before that call and released after it, or they leak into the next
 * step. Single-step cases come from a table, while effects that build up or linger over several
 * steps have tests of their own.
 */
#include "game.hpp"

#include "driving.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvenkix::testing::KeySymbol;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;

constexpr float frame = 0.03f;
const sf::Vector2f viewSize(static_cast<float>(tolvenkix::viewWidth), static_cast<float>(tolvenkix::viewHeight));
// Close to pi, so the car faces left: driving forward lowers x, and a wall ahead lies at a smaller
// x.
constexpr float startHeading = 3.13f;
// One frame of steering at the game's turn rate.
constexpr float turnStep = 0.051f;
// Both points lie on the top straight; the first is clear, the second on its top wall.
const sf::Vector2f clearSpot(1000.0f, 80.0f);
const sf::Vector2f wallSpot(1000.0f, 50.0f);

// The controls step of a real game, driven by real key presses on the test's own display.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.prepareRun();
        // The helper's own fatal failure would return only from the helper; the wrapper ends SetUp
        // too, and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(tolvenkix::testing::giveGameTheFocus(keys, game));
        placeCar(clearSpot);
    }

    // Moves the car only. Speed and heading stay, so a test can set a speed first and the spot
    // afterwards.
    void placeCar(sf::Vector2f position) { game.racecar.setPosition(position.x, position.y); }

    // One controls step with exactly these keys held.
    void driveWith(std::initializer_list<KeySymbol> held, float dt = frame)
    {
        keys.releaseAllArrowKeys();
        for (const KeySymbol key : held)
            keys.keyDown(key);
        game.driveCar(dt);
        keys.releaseAllArrowKeys();
    }

    [[nodiscard]] sf::Vector2f carPosition() const { return {game.racecar.getX(), game.racecar.getY()}; }
    [[nodiscard]] float outline() const { return game.trackText.getOutlineThickness(); }

    // Members are destroyed in reverse order, so the folder outlives the game that runs beside it.
    TestFolder folder;
    Game game;
    X11Session keys;
};

// One row of the table. Speeds are in px/s and negative when rolling backward; headings are in
// radians, and a left turn lowers them.
struct ControlsStep {
    const char* name;
    std::function<void(Racecar&)> setSpeed;
    sf::Vector2f spot;
    std::vector<KeySymbol> held;
    float expectedSpeed;
    float expectedHeading;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failure would print the row as raw bytes.
void PrintTo(const ControlsStep& step, std::ostream* out)
{
    *out << step.name;
}

class ControlsStepTest : public ControlsTest, public ::testing::WithParamInterface<ControlsStep> {};

// One frame with the keys held: the speed and heading it leaves, and neither a penalty nor the outline,
// as none of these steps meets a wall test that fails.
TEST_P(ControlsStepTest, ChangesSpeedAndHeadingAsTheKeysSay)
{
    const ControlsStep& step = GetParam();
    step.setSpeed(game.racecar);
    placeCar(step.spot);
    // Same order as driveWith, written out because that helper takes an initializer list and the
    // row holds a vector.
    keys.releaseAllArrowKeys();
    for (const KeySymbol key : step.held)
        keys.keyDown(key);
    game.driveCar(frame);
    keys.releaseAllArrowKeys();

    EXPECT_NEAR(game.racecar.getSpeed(), step.expectedSpeed, 1e-4);
    EXPECT_NEAR(game.racecar.getRotation(), step.expectedHeading, 1e-6);
    EXPECT_FLOAT_EQ(game.penaltyFactor, 1.0f);
    EXPECT_EQ(outline(), tolvenkix::clearOutlineThickness);
}

const auto atRest = [](Racecar&) {};
// 300 px/s forward, and 45 px/s backward.
const auto rollingForward = [](Racecar& car) { car.accelerate(10.0f); };
const auto rollingBackward = [](Racecar& car) { car.reverse(1.0f); };

// Expected speeds are a rate times the 0.03 s frame: 30 px/s² forward gives 0.9, 45 in reverse
// gives 1.35, braking at 270 gives 8.1 and coasting at 90 gives 2.7. Row names become test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlsStepTest,
    ::testing::Values(
        ControlsStep{"UpOnAClearRoadAccelerates", atRest, clearSpot, {XK_Up}, 0.9f, startHeading},
        // Braking needs no clear road: the car may be nose-first in a wall.
        ControlsStep{"UpWhileRollingBackwardsBrakesWithoutAWallTest",
                     rollingBackward,
                     wallSpot,
                     {XK_Up},
                     -45.0f + 8.1f,
                     startHeading},
        ControlsStep{"DownAtRestOnAClearRoadReverses", atRest, clearSpot, {XK_Down}, -1.35f, startHeading},
        ControlsStep{
            "DownWhileRollingForwardsBrakes", rollingForward, clearSpot, {XK_Down}, 300.0f - 8.1f, startHeading},
        ControlsStep{"NoKeysCoastsTowardRest", rollingForward, clearSpot, {}, 300.0f - 2.7f, startHeading},
        ControlsStep{"UpWinsOverDownAndLeftOverRight",
                     atRest,
                     clearSpot,
                     {XK_Up, XK_Down, XK_Left, XK_Right},
                     0.9f,
                     startHeading - turnStep},
        ControlsStep{"RightAloneTurnsRight", atRest, clearSpot, {XK_Right}, 0.0f, startHeading + turnStep}),
    [](const ::testing::TestParamInfo<ControlsStep>& step) { return std::string(step.param.name); });

TEST_F(ControlsTest, UpAgainstAWallAtRestPenalisesAndStillTurns)
{
    placeCar(wallSpot);
    // The expected factor goes through the same raisedPenalty rule once per blocked step, so three
    // steps must raise it exactly three times. The turn adds up as well: 3 * 0.051 takes the
    // heading from 3.13 to 2.977.
    float expectedPenalty = 1.0f;
    for (int i = 0; i < 3; ++i) {
        driveWith({XK_Up, XK_Left});
        expectedPenalty = tolvenkix::raisedPenalty(expectedPenalty);
    }
    EXPECT_EQ(game.racecar.getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(game.penaltyFactor, expectedPenalty);
    EXPECT_EQ(outline(), 6.0f);
    EXPECT_EQ(carPosition(), wallSpot);
    EXPECT_NEAR(game.racecar.getRotation(), startHeading - 3 * turnStep, 1e-5);
}

TEST_F(ControlsTest, ABlockedCarKeepsItsSpeedAndMovesUntilTheRoadClears)
{
    game.racecar.accelerate(10.0f); // 300 px/s
    placeCar(wallSpot);
    driveWith({XK_Up});
    // Up against a wall neither adds the 0.9 of accelerating nor takes off the 2.7 of coasting.
    // The car still travels 300 * 0.03 = 9 px, from x 1000 to 991.
    EXPECT_FLOAT_EQ(game.racecar.getSpeed(), 300.0f);
    EXPECT_NEAR(game.racecar.getX(), wallSpot.x - 300.0f * frame, 0.01);
    EXPECT_FLOAT_EQ(game.penaltyFactor, 1.01f);
    EXPECT_EQ(outline(), tolvenkix::blockedOutlineThickness);

    placeCar(clearSpot);
    driveWith({XK_Up});
    EXPECT_FLOAT_EQ(game.racecar.getSpeed(), 300.9f);
    EXPECT_EQ(outline(), tolvenkix::clearOutlineThickness);
    // A clear road resets the outline but not the factor, which keeps the 1% already charged.
    EXPECT_FLOAT_EQ(game.penaltyFactor, 1.01f);
}

TEST_F(ControlsTest, DownAtRestDoesNotReverseIntoAWallJustAhead)
{
    // A spot whose wall lies just ahead of the car while the road behind it is clear.
    std::optional<float> edge;
    // The car faces left, so x - 11 is ahead and x + 11 behind. Requiring a wall on one side only
    // tells a test of the point ahead from a test of the point behind, which would let the car
    // reverse.
    for (float x = 30.0f; x < 2600.0f && !edge; x += 0.5f)
        if (!game.isTrackCollision(x, 80.0f) && !game.isTrackCollision(x + 11.0f, 80.0f) &&
            game.isTrackCollision(x - 11.0f, 80.0f))
            edge = x;
    // Must stop here when the scan finds no such spot, as the optional is dereferenced below.
    ASSERT_TRUE(edge);

    TestFolder otherFolder;
    Game atEdge;
    atEdge.racecar.setPosition(*edge, 80.0f);
    keys.keyDown(XK_Down);
    atEdge.driveCar(10.0f); // at rest the point lies 1.1 * dt ahead: 11 px
    keys.releaseAllArrowKeys();
    EXPECT_EQ(atEdge.racecar.getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(atEdge.penaltyFactor, 1.01f);
    EXPECT_EQ(atEdge.trackText.getOutlineThickness(), tolvenkix::blockedOutlineThickness);
}

TEST_F(ControlsTest, OutlineStaysUntilTheNextClearWallTest)
{
    placeCar(wallSpot);
    driveWith({XK_Up});
    ASSERT_EQ(outline(), tolvenkix::blockedOutlineThickness);
    placeCar(clearSpot);
    driveWith({});
    EXPECT_EQ(outline(), tolvenkix::blockedOutlineThickness);
    // At 30 px/s Down brakes instead of reversing, and braking makes no wall test. Like the step
    // without keys before it, it leaves the outline alone even on a clear road.
    game.racecar.accelerate(1.0f);
    driveWith({XK_Down});
    EXPECT_EQ(outline(), tolvenkix::blockedOutlineThickness);
    driveWith({XK_Up});
    EXPECT_EQ(outline(), tolvenkix::clearOutlineThickness);
}

TEST_F(ControlsTest, ReadoutsAndCameraFollowTheCar)
{
    game.racecar.accelerate(9.0f); // 270 px/s
    driveWith({XK_Up});
    // Read after the step, so the exact comparisons below also prove that the texts and the view
    // are placed from the moved car, at about x 991.87, and not from where it started.
    const sf::Vector2f car = carPosition();
    EXPECT_NEAR(car.x, clearSpot.x - 270.9f * frame, 0.01);

    // The speed is 270.9 by now: the readout drops the fraction and does not round up to 271.
    EXPECT_EQ(game.speedText.getString().toAnsiString(), "270 km/h");
    EXPECT_EQ(game.speedText.getCharacterSize(), 27u);
    EXPECT_EQ(game.speedText.getFillColor(), sf::Color::Yellow);
    EXPECT_EQ(game.speedText.getPosition(), car + sf::Vector2f(-475.0f, 350.0f));
    EXPECT_EQ(game.clockText.getPosition(), car + sf::Vector2f(-80.0f, -350.0f));
    EXPECT_EQ(game.view.getCenter(), car);
    EXPECT_EQ(game.window.getView().getCenter(), car);
    EXPECT_EQ(game.window.getView().getSize(), viewSize);
}

} // namespace
