/*
 * Checks how a split, the lap's time at a mark minus the ghost's time at the same mark, is worked
 * out and then shown as text and colour. A negative split means the lap is ahead of the ghost.
 */
#include "splits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tolvenkix;

TEST(SplitText, SignedSecondsWithThreeDecimalsBlueAheadOrangeBehind)
{
    struct Case {
        std::int64_t ms;
        const char* text;
        sf::Color color;
    };
    // Zero takes the plus sign and the behind colour. Seconds are not broken into minutes, so
    // -61005 ms reads -61.005. The last two cases are the largest unsigned 32-bit value with
    // either sign, which needs the 64-bit type.
    const Case cases[] = {
        {-412, "-0.412", splitAheadColor},
        {1030, "+1.030", splitBehindColor},
        {0, "+0.000", splitBehindColor},
        {-1, "-0.001", splitAheadColor},
        {-61005, "-61.005", splitAheadColor},
        {4294967295, "+4294967.295", splitBehindColor},
        {-4294967295, "-4294967.295", splitAheadColor},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.ms);
        EXPECT_EQ(splitText(testCase.ms), testCase.text);
        EXPECT_EQ(splitColor(testCase.ms), testCase.color);
    }
}

TEST(SplitAtMark, OnlyMarksTwoToTheRouteEndOfALapOnTheRoute)
{
    const std::vector<std::int32_t> route(lapRoute.begin(), lapRoute.end());
    const std::vector<GhostMark> ghostMarks = {{1, 0},     {2, 5000},  {1, 9000}, {2, 14000},
                                               {3, 20000}, {4, 26000}, {1, 31000}};
    // Every mark gets the same time text, so the expected splits can come only from lapMs.
    const auto log = [](std::vector<std::int32_t> quadrants) {
        std::vector<QuadrantMark> marks;
        for (const std::int32_t quadrant : quadrants)
            marks.emplace_back(quadrant, "00:00:000");
        return marks;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> quadrants;
        std::uint32_t lapMs;
        std::optional<std::int64_t> split;
    };
    // At mark 2 the split is 4588 - 5000 = -412, and at the end 30500 - 31000 = -500. After
    // straying, the fourth mark fits the route again and the ghost has 14000 there, yet no split
    // is given: the whole log must follow the route, not just its newest mark.
    const Case cases[] = {
        {"the lap's start", {1}, 0, std::nullopt},
        {"mark 2, ahead", {1, 2}, 4588, -412},
        {"mark 3, behind", {1, 2, 1}, 10030, 1030},
        {"the mark that completes the lap: the whole lap", {1, 2, 1, 2, 3, 4, 1}, 30500, -500},
        {"strayed from the route", {1, 2, 3}, 9000, std::nullopt},
        {"after straying", {1, 2, 3, 2}, 14000, std::nullopt},
        {"past the route's end", {1, 2, 1, 2, 3, 4, 1, 2}, 32000, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(splitAtNewestMark(route, log(testCase.quadrants), testCase.lapMs, ghostMarks), testCase.split);
    }
    // A ghost whose marks do not follow the route there, or end early, gives no split.
    EXPECT_FALSE(splitAtNewestMark(route, log({1, 2}), 100, {{1, 0}, {4, 50}}));
    // The log has three marks and the ghost only two, so there is no time to compare with.
    EXPECT_FALSE(splitAtNewestMark(route, log({1, 2, 1}), 100, {{1, 0}, {2, 50}}));
    // Another route is followed as given.
    EXPECT_EQ(splitAtNewestMark({1, 4, 1}, log({1, 4}), 100, {{1, 0}, {4, 50}, {1, 90}}), 50);
}

} // namespace
