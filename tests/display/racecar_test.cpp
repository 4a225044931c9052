/*
 * Checks how a Racecar changes speed, heading and position, one call at a time and then over long
 * runs. The controls change speed or heading, and update then moves the car along its heading, so
 * a frame is a control call followed by update. Heading is kept in radians and the drawn glyph's
 * rotation in degrees, as two values that can differ until the car is steered. One test drives a
 * CarMotion through the same calls and demands exactly equal state after every frame. Constructing
 * a car needs the font file, so each test sets up a TestFolder first.
 */
#include "racecar.hpp"

#include "car_motion.hpp"

#include "files.hpp"

#include <SFML/System/Err.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using tolvenkix::testing::TestFolder;

constexpr float gameMaxSpeed = 400.0f;
constexpr float gameAcceleration = 30.0f;
constexpr float gameTurnRate = 1.7f;
constexpr float frame = 0.03f;

// The folder comes before the car because members are built in order of declaration and the car's
// constructor loads its font.
class RacecarTest : public ::testing::Test {
protected:
    TestFolder folder;
    Racecar car{gameMaxSpeed, gameAcceleration, gameTurnRate};
};

TEST_F(RacecarTest, StartsAtRestFacingAlmostLeft)
{
    EXPECT_EQ(car.getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(car.getRotation(), 3.13f);
    EXPECT_EQ(car.getX(), 0.0f);
    EXPECT_EQ(car.getY(), 0.0f);
    const sf::Text glyph = car.getDrawable();
    EXPECT_EQ(glyph.getString().toAnsiString(), "|:=:>");
    EXPECT_EQ(glyph.getCharacterSize(), 12u);
    EXPECT_EQ(glyph.getFillColor(), sf::Color::White);
    EXPECT_EQ(glyph.getOrigin(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_NE(glyph.getFont(), nullptr);
}

// What one frame of each control does to the speed at the game's rates.
TEST_F(RacecarTest, FrameRatesAtGameSettings)
{
    // One control applied for one frame: setUp brings the car to its starting speed, and the
    // difference in speed across control is compared with expectedChange.
    struct Case {
        const char* name;
        std::function<void(Racecar&)> setUp;
        std::function<void(Racecar&)> control;
        float expectedChange;
    };
    // The changes are multiples of the acceleration, 30 x 0.03 = 0.9 per frame: coasting takes 3
    // times that (2.7), braking 9 times (8.1) and reversing 1.5 times (1.35). Coasting works
    // towards zero, so it adds speed to a car rolling backwards.
    const Case cases[] = {
        {"accelerate from rest", [](Racecar&) {}, [](Racecar& c) { c.accelerate(frame); }, 0.9f},
        {"coast from 300", [](Racecar& c) { c.accelerate(10.0f); }, [](Racecar& c) { c.decelerate(frame); }, -2.7f},
        {"brake from 300", [](Racecar& c) { c.accelerate(10.0f); }, [](Racecar& c) { c.brake(frame); }, -8.1f},
        {"reverse from rest", [](Racecar&) {}, [](Racecar& c) { c.reverse(frame); }, -1.35f},
        {"reverse while rolling forwards", [](Racecar& c) { c.accelerate(1.0f); }, [](Racecar& c) { c.reverse(frame); },
         -1.35f},
        {"coast while reversing", [](Racecar& c) { c.reverse(2.0f); }, [](Racecar& c) { c.decelerate(frame); }, 2.7f},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestFolder caseFolder;
        Racecar fresh(gameMaxSpeed, gameAcceleration, gameTurnRate);
        testCase.setUp(fresh);
        const float before = fresh.getSpeed();
        testCase.control(fresh);
        // Near 300 neighbouring floats are about 0.00003 apart, so the difference cannot be
        // expected to be exact.
        EXPECT_NEAR(fresh.getSpeed() - before, testCase.expectedChange, 1e-4);
    }
}

TEST_F(RacecarTest, AccelerationOvershootsTopSpeedOnceThenStops)
{
    car.accelerate(13.0f); // 390
    car.accelerate(0.5f);  // still below 400, so the whole step applies
    EXPECT_FLOAT_EQ(car.getSpeed(), 405.0f);
    // The limit is tested against the speed before the step: 390 allowed a full step of 15, while
    // 405 allows none and is not pulled back to 400 either.
    car.accelerate(frame);
    EXPECT_FLOAT_EQ(car.getSpeed(), 405.0f);
}

TEST_F(RacecarTest, ReverseOvershootsItsLimitOnceThenStops)
{
    car.reverse(4.4f); // -198
    ASSERT_NEAR(car.getSpeed(), -198.0f, 1e-3);
    // The step is 0.1 x 45 = 4.5 and is applied whole from -198. The next call changes nothing, so
    // the limit lies between the two speeds.
    car.reverse(0.1f);
    EXPECT_NEAR(car.getSpeed(), -202.5f, 1e-3);
    car.reverse(frame);
    EXPECT_NEAR(car.getSpeed(), -202.5f, 1e-3);
}

// With an acceleration of 1 the band edges can be reached exactly.
TEST(RacecarRestBand, CoastingAndBrakingSnapToRestOnlyInsideTheBand)
{
    TestFolder folder;
    // A speed whose size is 1 or less becomes exactly 0, so 1.0 coasts to rest instead of to 0.1.
    // Outside that band the whole step applies, even across zero: braking from 1.5 gives 1.5 - 2.7
    // = -1.2.
    struct Case {
        float startSpeed;
        bool useBrake;
        float expectedSpeed;
    };
    // Steps with dt 0.3 are 0.9 when coasting and 2.7 when braking.
    const Case cases[] = {
        {1.0f, false, 0.0f}, {-1.0f, false, 0.0f}, {2.0f, false, 1.1f},   {0.5f, true, 0.0f},
        {-2.0f, true, 0.7f}, {1.5f, true, -1.2f},  {-1.5f, false, -0.6f},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.startSpeed);
        Racecar car(400.0f, 1.0f, 1.0f);
        // Turns the wanted speed into a duration. Accelerating gains 1 per second here and
        // reversing 1.5, so -2.0 takes 2.0 / 1.5 seconds.
        if (testCase.startSpeed >= 0.0f)
            car.accelerate(testCase.startSpeed);
        else
            car.reverse(-testCase.startSpeed / 1.5f);
        ASSERT_FLOAT_EQ(car.getSpeed(), testCase.startSpeed);
        if (testCase.useBrake)
            car.brake(0.3f);
        else
            car.decelerate(0.3f);
        EXPECT_NEAR(car.getSpeed(), testCase.expectedSpeed, 1e-5);
    }
}

TEST_F(RacecarTest, CoastingCrossesZeroThenRests)
{
    car.accelerate(2.0f / 30.0f);
    car.decelerate(frame);
    EXPECT_NEAR(car.getSpeed(), -0.7f, 1e-4);
    // From -0.7 the car is inside the rest band and stops. A plain step of 2.7 would bring it back
    // to 2.0, and it would swing between the two speeds for good.
    car.decelerate(frame);
    EXPECT_EQ(car.getSpeed(), 0.0f);
}

TEST_F(RacecarTest, UpdateMovesAlongTheHeading)
{
    car.update(0.5f);
    EXPECT_EQ(car.getX(), 0.0f);
    EXPECT_EQ(car.getY(), 0.0f);

    TestFolder fastFolder;
    Racecar fast(400.0f, 100.0f, gameTurnRate);
    fast.setPosition(1000.0f, 80.0f);
    fast.accelerate(1.0f);
    fast.update(0.5f);
    // At speed 100 half a second covers 50 units. The heading of 3.13 radians splits them into 50
    // x cos = -49.99665 and 50 x sin = 0.579631, and y grows downwards on the screen.
    EXPECT_NEAR(fast.getX(), 1000.0f - 49.99665f, 1e-3);
    EXPECT_NEAR(fast.getY(), 80.0f + 0.579631f, 1e-3);
}

TEST_F(RacecarTest, GlyphRotationAndHeadingMeetOnlyWhenSteering)
{
    // Turns the glyph alone and takes degrees; the heading stays as it was.
    car.setRotation(180.0f);
    EXPECT_FLOAT_EQ(car.getRotation(), 3.13f);
    EXPECT_FLOAT_EQ(car.getDrawable().getRotation(), 180.0f);

    car.steer(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(car.getRotation(), 3.98f);
    // Steering sets the glyph from the new heading, 3.98 radians or 228.04 degrees. Adding the
    // turn of 0.85 radians to the old 180 degrees would give 228.70, outside the tolerance.
    EXPECT_NEAR(car.getDrawable().getRotation(), 228.04f, 0.01f);

    car.steer(1.0f, -1.0f);
    EXPECT_NEAR(car.getRotation(), 2.28f, 1e-5);
    // Steering turns the car at rest without moving it.
    EXPECT_EQ(car.getSpeed(), 0.0f);
    EXPECT_EQ(car.getX(), 0.0f);
}

// The car the game draws and the motion the driver searches with move alike, bit for bit, through
// every operation, a heading past a whole turn both ways and a glyph turned apart from it included.
TEST_F(RacecarTest, MovesExactlyAsItsMotionDoes)
{
    tolvenkix::CarMotion motion = tolvenkix::carAtRest(gameMaxSpeed, gameAcceleration, gameTurnRate, 3.13f);
    car.setPosition(1000.0f, 80.0f);
    motion.x = 1000.0f;
    motion.y = 80.0f;
    car.setRotation(-30.0f);
    motion.glyphRotation = -30.0f;
    struct Step {
        const char* name;
        std::function<void(Racecar&, float)> onCar;
        std::function<void(tolvenkix::CarMotion&, float)> onMotion;
        int frames;
    };
    // The frame counts are chosen by what they reach: 500 frames of acceleration pass top speed,
    // 150 to the right turn the car by about 7.7 radians, more than a whole turn, and 400 to the
    // left take the heading below zero.
    const Step steps[] = {
        {"accelerate", [](Racecar& c, float dt) { c.accelerate(dt); }, [](auto& m, float dt) { m.accelerate(dt); },
         500},
        {"steer right", [](Racecar& c, float dt) { c.steer(dt, 1.0f); }, [](auto& m, float dt) { m.steer(dt, 1.0f); },
         150},
        {"coast", [](Racecar& c, float dt) { c.decelerate(dt); }, [](auto& m, float dt) { m.decelerate(dt); }, 40},
        {"steer left", [](Racecar& c, float dt) { c.steer(dt, -1.0f); }, [](auto& m, float dt) { m.steer(dt, -1.0f); },
         400},
        {"brake", [](Racecar& c, float dt) { c.brake(dt); }, [](auto& m, float dt) { m.brake(dt); }, 60},
        {"reverse", [](Racecar& c, float dt) { c.reverse(dt); }, [](auto& m, float dt) { m.reverse(dt); }, 200},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int i = 0; i < step.frames; ++i) {
            // Two frame lengths alternate, so the comparison does not rest on the rounding of a
            // single step size.
            const float dt = i % 3 == 0 ? 0.031f : 0.0297f;
            step.onCar(car, dt);
            car.update(dt);
            step.onMotion(motion, dt);
            motion.update(dt);
            // Exact equality is meant, since a tolerance would hide a different order of
            // arithmetic. ASSERT stops at the first frame that differs.
            ASSERT_EQ(car.getX(), motion.x);
            ASSERT_EQ(car.getY(), motion.y);
            ASSERT_EQ(car.getSpeed(), motion.speed);
            ASSERT_EQ(car.getRotation(), motion.heading);
            // SFML keeps a rotation between 0 and 360 degrees, so -30 is read back as 330; the
            // motion's raw glyphRotation would not compare equal.
            ASSERT_EQ(car.getGlyphRotation(), motion.storedGlyphRotation());
        }
    }
    // The game's car moves on from wherever a motion puts it.
    motion.speed = 123.0f;
    car.setMotion(motion);
    EXPECT_EQ(car.getMotion().speed, 123.0f);
    // The glyph has to follow setMotion at once, without a call to update.
    EXPECT_EQ(car.getDrawable().getPosition(), sf::Vector2f(motion.x, motion.y));
}

TEST_F(RacecarTest, DrawableIsAnIndependentCopy)
{
    car.setPosition(10.0f, 20.0f);
    {
        sf::Text copy = car.getDrawable();
        copy.setPosition(500.0f, 500.0f);
        copy.setString("changed");
    }
    const sf::Text again = car.getDrawable();
    EXPECT_EQ(again.getPosition(), sf::Vector2f(10.0f, 20.0f));
    EXPECT_EQ(again.getString().toAnsiString(), "|:=:>");
}

// Not a RacecarTest, because that fixture would already have built a car with its font present.
TEST(RacecarFont, MissingFontEndsTheProcessWithItsMessage)
{
    TestFolder emptyFolder(false);
    // As the game itself does, leave standard error to the game's own messages.
    sf::err().rdbuf(nullptr);
    EXPECT_EXIT(Racecar(400.0f, 30.0f, 1.7f), ::testing::ExitedWithCode(1), "^Failed to load font\n$");
}

} // namespace
