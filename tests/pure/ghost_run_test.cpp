/*
 * Drives a ghost run through a race by hand: started from an optional stored ghost, fed marks and
 * samples, then closed lap by lap. Marks go into the current lap and, where a stored ghost and the
 * route allow it, yield a split that stays in view for a limited time. Finishing a lap moves it to
 * the recorded laps and opens the next one. The race time is a plain field, so the tests set it
 * themselves before each step that depends on it.
 */
#include "ghost_run.hpp"

#include "splits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace tolvenkix;
using Log = std::vector<QuadrantMark>;

// Quadrants 1 and 2 come up more than once, so a mark must be matched by its place in the lap: the
// second visit to 1 is measured against 9000, not 0 or 31000. The marks in storedGhost follow this
// same order.
const std::vector<std::int32_t> route = {1, 2, 1, 2, 3, 4, 1};
const GhostSample atStart{0, 1000.0f, 80.0f, 180.0f};

Ghost storedGhost()
{
    Ghost ghost;
    ghost.points = 69000;
    ghost.lapMs = 31000;
    ghost.marks = {{1, 0}, {2, 5000}, {1, 9000}, {2, 14000}, {3, 20000}, {4, 26000}, {1, 31000}};
    ghost.path = {{0, 1000.0f, 80.0f, 180.0f}, {31000, 1000.0f, 80.0f, 180.0f}};
    return ghost;
}

TEST(GhostRun, StartsItsFirstLapAtTheCarsPlaceWithTheFirstMark)
{
    const GhostRun run = startGhostRun(storedGhost(), 1, atStart);
    ASSERT_TRUE(run.stored);
    EXPECT_EQ(run.stored->points, 69000u);
    ASSERT_EQ(run.lap.marks.size(), 1u);
    EXPECT_EQ(run.lap.marks[0].quadrant, 1);
    EXPECT_EQ(run.lap.marks[0].lapMs, 0u);
    ASSERT_EQ(run.lap.path.size(), 1u);
    EXPECT_EQ(run.lap.path[0].x, atStart.x);
    EXPECT_EQ(run.lap.path[0].rotation, atStart.rotation);
    EXPECT_TRUE(run.recordedLaps.empty());
    EXPECT_FALSE(run.split);
    EXPECT_FALSE(run.showsSplit());
}

TEST(GhostRun, EachMarkIsRecordedAndOnTheRouteShowsItsSplitForItsTime)
{
    GhostRun run = startGhostRun(storedGhost(), 1, atStart);
    struct Case {
        std::uint32_t raceMs;
        Log log;
        std::optional<std::int64_t> split;
        // The split on show afterwards, and since when.
        std::optional<std::int64_t> shown;
        std::uint32_t shownAtMs;
    };
    // A split is the lap time minus the stored time of the same mark: 4588 - 5000 = -412, and
    // 10030 - 9000 = 1030. Row order matters, because one run is carried through the table and
    // each log is one entry longer than the last.
    const Case cases[] = {
        {4588, {{1, "a"}, {2, "b"}}, -412, -412, 4588},
        {10030, {{1, "a"}, {2, "b"}, {1, "c"}}, 1030, 1030, 10030},
        // Quadrant 3 where the route goes to 2: no split, and the last one stays.
        {12000, {{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}}, std::nullopt, 1030, 10030},
        {13000, {{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}, {2, "e"}}, std::nullopt, 1030, 10030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raceMs);
        run.raceTimeMs = c.raceMs;
        EXPECT_EQ(run.recordMark(route, c.log, c.raceMs), c.split);
        EXPECT_EQ(run.split, c.shown);
        EXPECT_EQ(run.splitShownAtMs, c.shownAtMs);
        // The run begins with one mark of its own, so adding one per row keeps it level with the
        // log, even for marks off the route.
        ASSERT_EQ(run.lap.marks.size(), c.log.size());
        EXPECT_EQ(run.lap.marks.back().quadrant, c.log.back().first);
        EXPECT_EQ(run.lap.marks.back().lapMs, c.raceMs);
    }

    // In sight for its time from the frame it was made in.
    for (const auto& [raceMs, shows] :
         {std::pair{10030u, true}, {10030u + splitShowMs - 1, true}, {10030u + splitShowMs, false}}) {
        // The end is exclusive: at 10030 + splitShowMs - 1 the split still shows, one millisecond
        // later it does not.
        run.raceTimeMs = raceMs;
        EXPECT_EQ(run.showsSplit(), shows) << raceMs;
    }
}

TEST(GhostRun, WithoutAStoredGhostMarksAreRecordedAndNoSplitIsMade)
{
    GhostRun run = startGhostRun(std::nullopt, 1, atStart);
    EXPECT_FALSE(run.recordMark(route, {{1, "a"}, {2, "b"}}, 4588));
    EXPECT_FALSE(run.split);
    EXPECT_EQ(run.lap.marks.size(), 2u);
}

TEST(GhostRun, AScoredLapKeepsItsPathAndTheNextStartsWhereItEnded)
{
    GhostRun run = startGhostRun(std::nullopt, 1, atStart);
    run.recordSample({500, 1050.0f, 80.0f, 180.0f});
    run.recordMark(route, {{1, "a"}, {2, "b"}}, 600);
    const GhostSample lapEnd{0, 990.0f, 81.0f, 178.0f};
    run.finishLap("c1a2", 30000, 70000, 1, lapEnd);

    ASSERT_EQ(run.recordedLaps.size(), 1u);
    const Ghost& scored = run.recordedLaps[0];
    EXPECT_EQ(scored.circuit, "c1a2");
    EXPECT_EQ(scored.points, 70000u);
    EXPECT_EQ(scored.lapMs, 30000u);
    EXPECT_EQ(scored.marks.size(), 2u);
    ASSERT_EQ(scored.path.size(), 2u);
    // The start sample comes first, so the one recorded at 500 ms is at index 1.
    EXPECT_EQ(scored.path[1].lapMs, 500u);

    ASSERT_EQ(run.lap.path.size(), 1u);
    EXPECT_EQ(run.lap.path[0].x, lapEnd.x);
    ASSERT_EQ(run.lap.marks.size(), 1u);
    EXPECT_EQ(run.lap.marks[0].lapMs, 0u);
    // The circuit passed to finishLap goes to the scored lap alone; the lap now being driven has
    // none yet.
    EXPECT_TRUE(run.lap.circuit.empty());
    EXPECT_EQ(bestRecordedLap(run.recordedLaps)->points, 70000u);
}

} // namespace
