/*
 * Checks the chain from an author's time to what the player is told. The author's time yields the
 * gold, silver and bronze limits, a score is turned back into a lap time, and that time is ranked
 * against the limits and worded as a line of text. Times are whole milliseconds throughout, so the
 * cases can sit exactly on a limit and one millisecond beyond it.
 */
#include "medals.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace tolvenkix;

TEST(MedalTimes, NextWholeSecondStrictlyAboveEachFactor)
{
    struct Case {
        std::uint32_t authorMs;
        std::uint32_t goldMs;
        std::uint32_t silverMs;
        std::uint32_t bronzeMs;
    };
    // The factors are 1.06, 1.2 and 1.5. For 41000 they give 43460, 49200 and 61500, which go up
    // to 44000, 50000 and 62000. At the top of the range the limits stay at the largest 32-bit
    // value and do not wrap round.
    const Case cases[] = {
        {41000, 44000, 50000, 62000},
        // 1.06 and 1.5 times land on whole seconds: the next one is taken.
        {50000, 54000, 61000, 76000},
        // 1.2 times 45 s is 54 s exactly.
        {45000, 48000, 55000, 68000},
        // A millisecond either side of a whole second times the factor.
        {49999, 53000, 60000, 75000},
        {50001, 54000, 61000, 76000},
        {41237, 44000, 50000, 62000},
        {0, 1000, 1000, 1000},
        {4294967295, 4294967295, 4294967295, 4294967295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authorMs);
        const MedalTimes times = medalTimes(c.authorMs);
        EXPECT_EQ(times.authorMs, c.authorMs);
        EXPECT_EQ(times.goldMs, c.goldMs);
        EXPECT_EQ(times.silverMs, c.silverMs);
        EXPECT_EQ(times.bronzeMs, c.bronzeMs);
    }
}

TEST(MedalFor, ALapEarnsEveryMedalItIsAtOrUnder)
{
    const MedalTimes times = medalTimes(41000);
    struct Case {
        std::int64_t points;
        Medal medal;
    };
    // Points are 100000 less the lap time in milliseconds, so 59000 points stand for 41000 ms.
    // Each limit is inclusive: 41000 still earns the author medal and 41001 falls to gold.
    const Case cases[] = {
        {100000 - 40000, Medal::author},
        {100000 - 41000, Medal::author},
        {100000 - 41001, Medal::gold},
        {100000 - 44000, Medal::gold},
        {100000 - 44001, Medal::silver},
        {100000 - 50000, Medal::silver},
        {100000 - 50001, Medal::bronze},
        {100000 - 62000, Medal::bronze},
        {100000 - 62001, Medal::none},
        {0, Medal::none},
        {-5, Medal::none},
        {100000, Medal::author},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(medalFor(lapTimeOfPoints(c.points), times), c.medal);
    }
}

TEST(MedalLine, TheMedalEarnedAndTheNextOnesTimeWithHowFarOff)
{
    const MedalTimes times = medalTimes(41000);
    struct Case {
        std::uint32_t lapMs;
        const char* line;
    };
    // The gap is measured to the next better medal: 45732 - 44000 leaves 1.732 s. The author medal
    // has no better one, so its line gives the margin under the author's time.
    const Case cases[] = {
        {45732, "Silver: gold at 44.000 s, 1.732 s to go"},
        {44000, "Gold: author at 41.000 s, 3.000 s to go"},
        {50001, "Bronze: silver at 50.000 s, 0.001 s to go"},
        {100000, "No medal: bronze at 62.000 s, 38.000 s to go"},
        {40488, "Author: 0.512 s under the author's 41.000 s"},
        {41000, "Author: 0.000 s under the author's 41.000 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lapMs);
        EXPECT_EQ(medalLine(c.lapMs, times), c.line);
    }
}

// A lap of 0 points took 100 s or more: under a bronze above 100 s it still earns nothing.
TEST(MedalFor, ALapOfNoPointsEarnsNothingUnderASlowBronze)
{
    // 69490 times 1.5 is 104235, hence a bronze limit of 105000. No points reads as 100000 ms,
    // which is under that limit, so comparing times alone would award bronze. One point reads as
    // 99999 ms and does earn it.
    const MedalTimes times = medalTimes(69490);
    ASSERT_EQ(times.bronzeMs, 105000u);
    EXPECT_EQ(medalFor(lapTimeOfPoints(1), times), Medal::bronze);
    EXPECT_EQ(medalFor(lapTimeOfPoints(0), times), Medal::none);
    // The lap time is already below the bronze limit, so there is no distance left to report.
    EXPECT_EQ(medalLine(lapTimeOfPoints(0), times), "No medal: bronze at 105.000 s");
    EXPECT_EQ(medalLine(lapTimeOfPoints(1), times), "Bronze: silver at 84.000 s, 15.999 s to go");
    EXPECT_EQ(secondsText(lapTimeOfPoints(0)), "100.000 s");
}

TEST(MedalTimesText, EachMedalsTimeInTwoLines)
{
    EXPECT_EQ(medalTimesText(medalTimes(69490)), "author 69.490 s  gold 74.000 s\nsilver 84.000 s  bronze 105.000 s");
}

TEST(SecondsText, ThreeDecimalsAndTheUnit)
{
    EXPECT_EQ(secondsText(0), "0.000 s");
    // The part after the point is padded with zeros, so 5 ms reads as 005 and not as 5.
    EXPECT_EQ(secondsText(41005), "41.005 s");
    EXPECT_EQ(secondsText(4294967295), "4294967.295 s");
}

} // namespace
