/*
 * Writes the medal times worked out from the author's time beneath the circuit's name.
 */
#include "game.hpp"

#include "medals.hpp"
#include "overlays.hpp"
#include "readouts.hpp"

void Game::displayMedalTimes()
{
    const std::optional<std::uint32_t> authorMs = currentCircuit().authorMs;
    if (!authorMs)
        return;
    const std::string text = tolvenkix::medalTimesText(tolvenkix::medalTimes(*authorMs));
    if (!tolvenkix::showsAscii(readouts.medalTimes.getString(), text))
        readouts.medalTimes.setString(text);
    // Follows the name's text, which must therefore have its place before this runs.
    readouts.medalTimes.setPosition(circuitLook.name.getPosition() + sf::Vector2f(0.0f, tolvenkix::medalTimesGapY));
    window.draw(readouts.medalTimes);
}
