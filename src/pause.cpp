/*
 * Keeps race time by taking pauses off a clock reading that runs on through them, and settles what
 * a focus event means.
 */
#include "pause.hpp"

namespace tolvenkix {

FocusOutcome focusAfterEvent(bool gained, bool windowHasFocus)
{
    if (gained || windowHasFocus)
        return {true, false};
    return {false, true};
}

sf::Time raceTimeWithoutPauses(sf::Time clockReading, sf::Time pausedTotal, bool paused, sf::Time pauseBegan)
{
    const sf::Time until = paused ? pauseBegan : clockReading;
    return until - pausedTotal;
}

void RacePause::toggle(sf::Time clockReading)
{
    // A pause from 5 s to 8 s adds 3 s, so the race time goes on from 5 s.
    if (paused)
        pausedTotal += clockReading - pauseBegan;
    else
        pauseBegan = clockReading;
    paused = !paused;
}

sf::Time RacePause::raceTime(sf::Time clockReading) const
{
    return raceTimeWithoutPauses(clockReading, pausedTotal, paused, pauseBegan);
}

} // namespace tolvenkix
