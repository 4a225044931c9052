/*
 * Checks the speed display, the look-ahead point and the penalty text against tables of inputs and
 * expected results. Each row runs under a SCOPED_TRACE naming its input, so a failure shows which
 * row broke, and the EXPECT checks let later rows still run. No state passes from one test to
 * another.
 */
#include "driving.hpp"
#include "race_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using namespace tolvenkix;

TEST(SpeedReadout, SizeAndColourFollowTheSpeed)
{
    struct Case {
        float speed;
        const char* text;
        unsigned size;
        sf::Color color;
    };
    // The number is cut toward zero while the colour follows the uncut speed: 249.99 reads 249 and
    // stays green, and -0.7 reads 0 yet is blue. NaN reads as a green 0, and 1e20 is held at the
    // largest 32-bit int.
    const Case cases[] = {
        {0.0f, "0 km/h", 24, sf::Color::Green},          {249.99f, "249 km/h", 24, sf::Color::Green},
        {250.0f, "250 km/h", 27, sf::Color::Yellow},     {359.99f, "359 km/h", 27, sf::Color::Yellow},
        {360.0f, "360 km/h", 30, sf::Color::Red},        {400.9f, "400 km/h", 30, sf::Color::Red},
        {-0.7f, "0 km/h", 24, sf::Color::Blue},          {-200.0f, "-200 km/h", 24, sf::Color::Blue},
        {std::nanf(""), "0 km/h", 24, sf::Color::Green}, {1e20f, "2147483647 km/h", 30, sf::Color::Red},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.speed);
        const SpeedReadout readout = speedReadout(testCase.speed);
        EXPECT_EQ(readout.text, testCase.text);
        EXPECT_EQ(readout.characterSize, testCase.size);
        EXPECT_EQ(readout.color, testCase.color);
    }
}

TEST(LookAhead, LiesAheadAlongTheHeadingWithAPositiveMargin)
{
    struct Case {
        float heading;
        float speed;
        float dt;
        sf::Vector2f expected;
    };
    // The expected distance is speed * dt plus 1.1 * dt, so the last row gives 100 * 0.5 + 0.55 =
    // 50.55.
    const Case cases[] = {
        {0.0f, 400.0f, 0.03f, {1012.033f, 80.0f}},
        {0.0f, 0.0f, 0.03f, {1000.033f, 80.0f}},
        // Reversing still looks ahead of the car's position by the margin.
        {0.0f, -200.0f, 0.03f, {994.033f, 80.0f}},
        {3.13f, 0.0f, 1.0f, {1000.0f - 1.09992f, 80.0f + 0.01275f}},
        {1.5707964f, 100.0f, 0.5f, {1000.0f, 80.0f + 50.55f}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << testCase.heading << " rad at " << testCase.speed);
        const sf::Vector2f point = lookAheadPoint({1000.0f, 80.0f}, testCase.heading, testCase.speed, testCase.dt);
        EXPECT_NEAR(point.x, testCase.expected.x, 1e-3);
        EXPECT_NEAR(point.y, testCase.expected.y, 1e-3);
    }
}

} // namespace

namespace {

TEST(PenaltyReading, ShownOnlyAboveOneWithTwoDecimals)
{
    // As a float 12.345 lies slightly above its decimal value, so it rounds up to 12.35.
    const std::pair<float, const char*> cases[] = {
        {1.0f, ""},       {0.5f, ""},          {std::nanf(""), ""}, {tolvenkix::raisedPenalty(1.0f), "x1.01"},
        {1.07f, "x1.07"}, {12.345f, "x12.35"},
    };
    for (const auto& [factor, text] : cases) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(tolvenkix::penaltyReading(factor), text);
    }
}

} // namespace
