/*
 * Holds the race time still and draws the pause panel. The race clock itself runs on; raceTime
 * passes its reading through the pause, which is told of each toggle at that same clock's time.
 */
#include "game.hpp"

#include "pause.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

namespace {

// A dark panel behind the pause text, so that it reads over the circuit.
const sf::Vector2f pausePanelSize(460.0f, 150.0f);
const sf::Color pausePanelColor(0, 0, 0, 210);
constexpr float pausePanelOutline = 2.0f;

// Stands the text with the middle of its glyphs at the point.
void centreText(sf::Text& text, sf::Vector2f at)
{
    // Glyph bounds don't start at the text's own origin, so left and top count too: left 2 and
    // width 100 put the middle at 52.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2.0f, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
}

} // namespace

sf::Time Game::raceTime() const
{
    return pause.raceTime(raceClock.getElapsedTime());
}

void Game::togglePause()
{
    if (isRacing())
        pause.toggle(raceClock.getElapsedTime());
}

void Game::handleFocusChange(bool gained)
{
    const tolvenkix::FocusOutcome outcome = tolvenkix::focusAfterEvent(gained, window.hasFocus());
    session.keyboardFocus = outcome.hasFocus;
    // Without the second test, losing the focus during a pause would set the race going.
    if (outcome.pausesRace && !pause.paused)
        togglePause();
}

void Game::displayPause()
{
    const sf::Vector2f middle = view.getCenter();

    sf::RectangleShape panel(pausePanelSize);
    panel.setOrigin(pausePanelSize / 2.0f);
    panel.setPosition(middle);
    panel.setFillColor(pausePanelColor);
    panel.setOutlineColor(sf::Color::White);
    panel.setOutlineThickness(pausePanelOutline);
    window.draw(panel);

    centreText(readouts.pauseTitle, middle + sf::Vector2f(0.0f, tolvenkix::pauseTitleOffsetY));
    window.draw(readouts.pauseTitle);
    centreText(readouts.pauseHint, middle + sf::Vector2f(0.0f, tolvenkix::pauseHintOffsetY));
    window.draw(readouts.pauseHint);
}
