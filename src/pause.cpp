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

} // namespace tolvenkix
