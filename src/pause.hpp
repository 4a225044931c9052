#pragma once

#include "circuit_list.hpp"

#include <SFML/System/Time.hpp>

namespace tolvenkix {

// What the pause shows in the middle of the view.
inline constexpr const char* pauseTitle = "PAUSED";
inline constexpr const char* pauseHint = "P or Esc: go on";
inline constexpr unsigned pauseTitleCharacterSize = 48;
inline constexpr unsigned pauseHintCharacterSize = 24;
// Where the middles of the two lines stand below the middle of the view.
inline constexpr float pauseTitleOffsetY = -28.0f;
inline constexpr float pauseHintOffsetY = 34.0f;

// What one focus event of the window means for the game, given whether the window has the
// keyboard focus at the moment the event is handled.
struct FocusOutcome {
    bool hasFocus;
    bool pausesRace;
};

// A lost-focus event counts only when the focus is really gone: while a window is being made the
// focus may be handed away and back at once. A gained-focus event gives the arrows back, never
// the race: that waits for the player.
[[nodiscard]] FocusOutcome focusAfterEvent(bool gained, bool windowHasFocus);

// The race time so far: the clock's reading less the time spent paused, the running pause
// included, which started at the clock's reading `pauseBegan`.
[[nodiscard]] sf::Time raceTimeWithoutPauses(sf::Time clockReading, sf::Time pausedTotal, bool paused,
                                             sf::Time pauseBegan);

// What holds a race still: the pause of P, Esc and a lost focus, and the time it has taken from
// the race clock. A new race starts with a fresh one. A screen over the race that holds it as the
// pause does keeps its state here too, so that the clock and the car stand by the one rule.
struct RacePause {
    bool paused = false;
    // The race clock's reading when the running pause began, and the time of the pauses before it.
    sf::Time pauseBegan;
    sf::Time pausedTotal;
    // The list of the circuits (Tab), drawn over the race; opened on a running race, it pauses it.
    CircuitList list;

    // Pauses a running race, or lets a paused one go on, at this reading of the race clock.
    void toggle(sf::Time clockReading);
    [[nodiscard]] sf::Time raceTime(sf::Time clockReading) const;
};

} // namespace tolvenkix
