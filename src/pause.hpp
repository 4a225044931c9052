#pragma once

#include "commands.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>

namespace tolvenkix {

// What the pause shows in the middle of the view.
inline constexpr const char* pauseTitle = "PAUSED";
inline constexpr unsigned pauseTitleCharacterSize = 48;
inline constexpr unsigned pauseHintCharacterSize = 24;
// The key to go on, as bound, and Esc: "P or Esc: go on".
[[nodiscard]] std::string pauseHint(sf::Keyboard::Key pauseKey);
// Where the middles of the two lines stand below the middle of the view.
inline constexpr float pauseTitleOffsetY = -28.0f;
inline constexpr float pauseHintOffsetY = 34.0f;

// The race time so far: the clock's reading less the time spent paused, the running pause
// included, which started at the clock's reading `pauseBegan`.
[[nodiscard]] sf::Time raceTimeWithoutPauses(sf::Time clockReading, sf::Time pausedTotal, bool paused,
                                             sf::Time pauseBegan);

// The pause of P and Esc: the race clock and the car stand still until the next press, and the
// time it takes is no race time. A screen over the race and a lost focus hold the race by it too,
// so that the clock and the car stand by the one rule. A new race starts with a fresh one.
class RacePause {
public:
    RacePause();

    // P and Esc pause a running race or let a paused one go on; false for any other command.
    bool handleCommand(Command command, sf::Time clockReading, bool racing);
    // At this reading of the race clock; a finished race has nothing to pause.
    void toggle(sf::Time clockReading, bool racing);
    // Pauses a running race, and leaves a paused one as it is.
    void hold(sf::Time clockReading, bool racing);

    [[nodiscard]] bool isPaused() const { return paused; }
    [[nodiscard]] sf::Time pausedTotal() const { return pausedBefore; }
    [[nodiscard]] sf::Time raceTime(sf::Time clockReading) const;

    // While paused: a dark panel with "PAUSED" and the keys to go on, in the middle of the view.
    void draw(sf::RenderTarget& target, const sf::Font& font, sf::Vector2f middle, sf::Keyboard::Key pauseKey);

    // The same pause state; the texts look the same in every pause.
    [[nodiscard]] bool operator==(const RacePause& other) const;

private:
    bool paused = false;
    // The race clock's reading when the running pause began, and the time of the pauses before it.
    sf::Time pauseBegan;
    sf::Time pausedBefore;
    sf::Text title;
    sf::Text hint;
};

} // namespace tolvenkix
