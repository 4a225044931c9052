/*
 * Checks that paused time is taken out of the race time and that a late frame is cut to a cap. The
 * plain function works from the clock, the pauses already over and the start of the running one;
 * RacePause keeps these between toggles and is driven through two pauses in a row.
 */
#include "pause.hpp"

#include "driving.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PausedTime, IsLeftOutOfTheRaceTimeAndTheRunningPauseStandsStill)
{
    using sf::seconds;
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(30), sf::Time::Zero, false, sf::Time::Zero), seconds(30));
    // Not paused, so the 20 s given as the pause's start plays no part: 30 - 12 = 18.
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(30), seconds(12), false, seconds(20)), seconds(18));
    // Paused at 20 s of the clock after 5 s of earlier pauses: 15 s, however long the clock runs on.
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(21), seconds(5), true, seconds(20)), seconds(15));
    EXPECT_EQ(tolvenkix::raceTimeWithoutPauses(seconds(900), seconds(5), true, seconds(20)), seconds(15));
}

TEST(PauseHint, NamesThePauseKeyAsBound)
{
    EXPECT_EQ(tolvenkix::pauseHint(sf::Keyboard::P), "P or Esc: go on");
    EXPECT_EQ(tolvenkix::pauseHint(sf::Keyboard::Space), "Space or Esc: go on");
}

TEST(RacePause, EachToggleTakesItsTimeFromTheRaceAndAFreshOneTakesNone)
{
    using sf::seconds;
    tolvenkix::RacePause pause;
    EXPECT_EQ(pause.raceTime(seconds(7)), seconds(7));
    struct Step {
        float toggledAt;
        bool paused;
        float pausedTotal;
        // The race time at a later clock reading.
        float clockLater;
        float raceTime;
    };
    // The steps share one pause and have to run in this order. The second pause starts at 20 s
    // with 5 s already taken, so the race stands at 15 s even at 90 s; ending at 22.5 s it brings
    // the total to 7.5 s, and 23 - 7.5 = 15.5.
    const Step steps[] = {
        {10.0f, true, 0.0f, 14.0f, 10.0f},
        {15.0f, false, 5.0f, 16.0f, 11.0f},
        {20.0f, true, 5.0f, 90.0f, 15.0f},
        {22.5f, false, 7.5f, 23.0f, 15.5f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.toggledAt);
        pause.toggle(seconds(step.toggledAt), true);
        EXPECT_EQ(pause.isPaused(), step.paused);
        EXPECT_EQ(pause.pausedTotal(), seconds(step.pausedTotal));
        EXPECT_EQ(pause.raceTime(seconds(step.clockLater)), seconds(step.raceTime));
    }
    // A finished race has nothing to pause.
    pause.toggle(seconds(30), false);
    EXPECT_FALSE(pause.isPaused());
    pause = tolvenkix::RacePause();
    EXPECT_FALSE(pause.isPaused());
    EXPECT_EQ(pause.raceTime(seconds(3)), seconds(3));
}

// A step up to the cap comes back unchanged, so exact comparison of floats holds here.
TEST(ControlsStep, ALateFrameStepsTheControlsByTheCapOnly)
{
    EXPECT_EQ(tolvenkix::controlsStep(0.035f), 0.035f);
    EXPECT_EQ(tolvenkix::controlsStep(0.1f), 0.1f);
    EXPECT_EQ(tolvenkix::controlsStep(0.1001f), tolvenkix::maxControlsStep);
    EXPECT_EQ(tolvenkix::controlsStep(3.0f), tolvenkix::maxControlsStep);
    EXPECT_EQ(tolvenkix::controlsStep(0.0f), 0.0f);
}

} // namespace
