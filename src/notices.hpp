#pragma once

#include "race_rules.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvenkix {

// How long a car must have stood blocked both ways before it is told that it is stuck for good.
inline constexpr float stuckInWallSeconds = 2.0f;

// Whether the car is stuck in a wall for good: at rest, with the look-ahead point in a wall both
// going forward and in reverse, so that it can never move again, for stuckInWallSeconds on end.
// Fed each racing frame with what the controls step saw; a new race starts with a fresh one.
class StuckInWall {
public:
    void update(float dt, bool atRest, bool blockedForward, bool blockedInReverse);
    [[nodiscard]] bool holds() const { return stoodBlockedSeconds >= stuckInWallSeconds; }

    friend bool operator==(const StuckInWall& a, const StuckInWall& b)
    {
        return a.stoodBlockedSeconds == b.stoodBlockedSeconds;
    }

private:
    float stoodBlockedSeconds = 0.0f;
};

// Whether the lap in progress can no longer count: its marks have left the route's order, so
// they are no longer the route's first marks.
[[nodiscard]] bool lapCanNoLongerCount(const std::vector<QuadrantMark>& quadrantLog,
                                       const std::vector<std::int32_t>& route);

// The lines told on screen, naming the key bound to a new race.
[[nodiscard]] std::string stuckInWallNotice(sf::Keyboard::Key newRaceKey);
[[nodiscard]] std::string lapVoidNotice(sf::Keyboard::Key newRaceKey);
// `reason` as the store gives it, e.g. "Permission denied".
[[nodiscard]] std::string scoresNotSavedNotice(const std::string& reason);
// For a ghost the store could not save when the scores were saved.
[[nodiscard]] std::string ghostNotSavedNotice(const std::string& reason);

} // namespace tolvenkix
