/*
 * Checks the rules that turn driving into a score: the time stamp of a mark, the quadrant a
 * position lies in, the order of quadrants that makes a lap, and the points for a lap time under a
 * penalty. The cases sit on the boundaries and include values that are not finite.
 */
#include "race_rules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tolvenkix;
using Log = std::vector<QuadrantMark>;

TEST(TimeStamp, ZeroFillsEachFieldToTwoDigits)
{
    // The fields are minutes, seconds and milliseconds. Two digits are a minimum, so 7 ms reads 07
    // while 123 ms keeps all three. Minutes do not roll over into hours: 6000000 ms is 100:00:00.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00:00:00"},     {7, "00:00:07"},      {999, "00:00:999"},   {1000, "00:01:00"},     {59999, "00:59:999"},
        {65007, "01:05:07"}, {65123, "01:05:123"}, {600000, "10:00:00"}, {6000000, "100:00:00"},
    };
    for (const auto& [ms, expected] : cases) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(timeStamp(sf::milliseconds(ms)), expected);
    }
}

TEST(TimeStamp, SurvivesTheLongestClockReading)
{
    // This reading comes to about 150 billion minutes, more than 32 bits can hold.
    EXPECT_FALSE(timeStamp(sf::microseconds(std::numeric_limits<sf::Int64>::max())).empty());
}

TEST(Quadrants, BoundariesBelongToTheSmallerSide)
{
    struct Case {
        float x;
        float y;
        std::int32_t quadrant;
    };
    // The dividing lines are x = 1150 and y = 460, and a point on a line still counts to the side
    // with smaller values. A coordinate that is not a number belongs to no quadrant and gives 0.
    const Case cases[] = {
        {1000, 80, 1},  {1150, 460, 1}, {1151, 460, 4},  {1150, 461, 2},
        {1151, 461, 3}, {-5, -5, 1},    {5000, 5000, 3}, {std::numeric_limits<float>::quiet_NaN(), 80, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << testCase.x << ", " << testCase.y << ")");
        EXPECT_EQ(quadrantOf(testCase.x, testCase.y), testCase.quadrant);
    }
}

// The time text is the same for every mark, as these tests vary only the quadrants.
Log marks(std::initializer_list<std::int32_t> quadrants)
{
    Log log;
    for (const std::int32_t quadrant : quadrants)
        log.emplace_back(quadrant, "00:00:00");
    return log;
}

TEST(LapRoute, OnlyTheFirstSevenMarksInRouteOrderCount)
{
    EXPECT_TRUE(followsLapRoute(marks({1, 2, 1, 2, 3, 4, 1})));
    EXPECT_TRUE(followsLapRoute(marks({1, 2, 1, 2, 3, 4, 1, 4, 3})));
    EXPECT_FALSE(followsLapRoute(marks({1, 2, 1, 2, 3, 4})));
    EXPECT_FALSE(followsLapRoute(marks({1})));
    EXPECT_FALSE(followsLapRoute(marks({1, 4, 3, 2, 1, 2, 1})));
    EXPECT_FALSE(followsLapRoute(marks({1, 2, 1, 2, 3, 2, 1})));
    // The right order does occur here, but only after a detour through 1 and 4, and the comparison
    // starts at the first mark.
    EXPECT_FALSE(followsLapRoute(marks({1, 4, 1, 2, 1, 2, 3, 4, 1})));
}

TEST(LapPoints, LapTimeWeightedByPenaltyIsTakenFromFullMarks)
{
    struct Case {
        std::uint32_t lapMs;
        float penalty;
        std::uint32_t points;
    };
    // Points are 100000 less the lap time times the penalty, held between 0 and 100000. At 45000
    // ms and a penalty of 2 that leaves 10000. A penalty that is infinite or not a number gives 0.
    const Case cases[] = {
        {45000, 1.0f, 55000},
        {99999, 1.0f, 1},
        {100000, 1.0f, 0},
        {250000, 1.0f, 0},
        {0, 1.0f, 100000},
        {std::numeric_limits<std::uint32_t>::max(), 1.0f, 0},
        {45000, 2.0f, 10000},
        {60000, 1e30f, 0},
        {60000, std::numeric_limits<float>::infinity(), 0},
        {60000, std::numeric_limits<float>::quiet_NaN(), 0},
        {60000, -1.0f, 100000},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << testCase.lapMs << " ms at " << testCase.penalty);
        EXPECT_EQ(lapPoints(testCase.lapMs, testCase.penalty), testCase.points);
    }
}

TEST(LapPoints, PenaltyGrowsInSinglePrecision)
{
    float penalty = 1.0f;
    for (int frame = 0; frame < 50; ++frame)
        penalty = raisedPenalty(penalty);
    EXPECT_FLOAT_EQ(penalty, 1.4999995f);
    // 45000 times 1.4999995 is just under 67500 and is cut to 67499, which leaves 32501. A penalty
    // of exactly 1.5 would give 32500, so this catches a change of precision.
    EXPECT_EQ(lapPoints(45000, penalty), 32501u);

    for (int frame = 50; frame < 100; ++frame)
        penalty = raisedPenalty(penalty);
    EXPECT_NEAR(penalty, 1.999999f, 1e-6);
}

} // namespace
