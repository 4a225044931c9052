#include "pause.hpp"

#include "driving.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Focus, OnlyALostFocusThatStaysLostTakesTheArrowsAndPauses)
{
    struct Case {
        bool gained;
        bool windowHasFocus;
        bool hasFocus;
        bool pausesRace;
    };
    const Case cases[] = {
        {false, false, false, true},
        // Handed away and back at once while the window is made: nothing happens.
        {false, true, true, false},
        {true, true, true, false},
        // Back to the arrows, though the window lost the focus again since; that event follows.
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gained " << c.gained << ", window has focus " << c.windowHasFocus);
        const tolvenkix::FocusOutcome outcome = tolvenkix::focusAfterEvent(c.gained, c.windowHasFocus);
        EXPECT_EQ(outcome.hasFocus, c.hasFocus);
        EXPECT_EQ(outcome.pausesRace, c.pausesRace);
    }
}

TEST(PausedTime, IsLeftOutOfTheRaceTimeAndTheRunningPauseStandsStill)
{
    using sf::seconds;
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(30), sf::Time::Zero, false, sf::Time::Zero), seconds(30));
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(30), seconds(12), false, seconds(20)), seconds(18));
    // Paused at 20 s of the clock after 5 s of earlier pauses: 15 s, however long the clock runs on.
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(21), seconds(5), true, seconds(20)), seconds(15));
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(900), seconds(5), true, seconds(20)), seconds(15));
}

TEST(ControlsStep, ALateFrameStepsTheControlsByTheCapOnly)
{
    EXPECT_EQ(tolvenkix::controlsStep(0.035f), 0.035f);
    EXPECT_EQ(tolvenkix::controlsStep(0.1f), 0.1f);
    EXPECT_EQ(tolvenkix::controlsStep(0.1001f), tolvenkix::maxControlsStep);
    EXPECT_EQ(tolvenkix::controlsStep(3.0f), tolvenkix::maxControlsStep);
    EXPECT_EQ(tolvenkix::controlsStep(0.0f), 0.0f);
}

} // namespace
