/*
 * Checks the conditions that call for a notice and the wording of the notices. A StuckInWall is
 * fed one frame at a time and adds up the time spent blocked, while a lap is judged in one call
 * from its logged marks and the circuit's route. The texts are then compared word for word, with
 * the key named as it is bound.
 */
#include "notices.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tolvenkix;

struct Frame {
    float dt;
    bool atRest;
    bool blockedForward;
    bool blockedInReverse;
};

// Four frames of 0.5 s make exactly 2 s and hold; three of them and one of 0.49 s make 1.99 s and
// do not.
TEST(StuckInWall, HoldsOnceTheCarHasStoodBlockedBothWaysForTwoSeconds)
{
    struct Case {
        const char* name;
        // A list written as {4, {...}} is four copies of that one frame.
        std::vector<Frame> frames;
        bool holds;
    };
    const Frame blocked{0.5f, true, true, true};
    const Case cases[] = {
        {"two seconds blocked at rest", {blocked, blocked, blocked, blocked}, true},
        {"not yet two seconds", {blocked, blocked, blocked, {0.49f, true, true, true}}, false},
        {"blocked only forward", {4, {0.5f, true, true, false}}, false},
        {"blocked only in reverse", {4, {0.5f, true, false, true}}, false},
        {"blocked while rolling", {4, {0.5f, false, true, true}}, false},
        {"the count starts again once it could move",
         {blocked, blocked, {0.03f, true, false, true}, blocked, blocked},
         false},
        {"gone once the car moves", {blocked, blocked, blocked, blocked, {0.03f, false, false, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh one for each case, since the blocked time carries over from update to update. In
        // the restart case 1 s is lost to the free frame and only 1 s follows; without the restart
        // it would hold.
        StuckInWall stuck;
        for (const Frame& frame : c.frames)
            stuck.update(frame.dt, frame.atRest, frame.blockedForward, frame.blockedInReverse);
        EXPECT_EQ(stuck.holds(), c.holds);
    }
}

// The marks have to match the route from its start: 1, 4 fails at the second place, where the
// route has 2, and an eighth mark runs past the seven of the route.
TEST(LapVoid, HoldsOnceTheMarksAreNoLongerTheRoutesFirst)
{
    const std::vector<std::int32_t> route = {1, 2, 1, 2, 3, 4, 1};
    struct Case {
        std::vector<std::int32_t> quadrants;
        bool noLongerCounts;
    };
    const Case cases[] = {
        {{1}, false},   {{1, 2, 1, 2, 3}, false}, {{1, 2, 1, 2, 3, 4, 1}, false},
        {{1, 4}, true}, {{1, 2, 3}, true},        {{1, 2, 1, 2, 3, 4, 1, 2}, true},
    };
    for (const Case& c : cases) {
        std::vector<QuadrantMark> log;
        for (const std::int32_t quadrant : c.quadrants)
            log.emplace_back(quadrant, "00:01:000");
        // The log sizes differ from case to case, so the size printed tells which one failed.
        EXPECT_EQ(lapCanNoLongerCount(log, route), c.noLongerCounts) << log.size();
    }
}

TEST(Notices, NameTheKeyBoundToANewRace)
{
    EXPECT_EQ(stuckInWallNotice(sf::Keyboard::R), "Stuck in the wall: R starts a new race");
    EXPECT_EQ(lapVoidNotice(sf::Keyboard::R), "This lap can no longer count: R starts a new race");
    EXPECT_EQ(stuckInWallNotice(sf::Keyboard::Backspace), "Stuck in the wall: Backspace starts a new race");
    EXPECT_EQ(lapVoidNotice(sf::Keyboard::F5), "This lap can no longer count: F5 starts a new race");
    EXPECT_EQ(scoresNotSavedNotice("Permission denied"), "High scores not saved: Permission denied");
    EXPECT_EQ(ghostNotSavedNotice("Is a directory"), "Ghost not saved: Is a directory");
}

} // namespace
