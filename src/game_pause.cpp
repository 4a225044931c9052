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
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2.0f, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
}

} // namespace

sf::Time Game::raceTime() const
{
    return tolvenkix::raceTimeWithoutPauses(raceClock.getElapsedTime(), pausedTotal, paused, pauseBegan);
}

void Game::togglePause()
{
    if (!isRacing())
        return;
    if (paused) {
        pausedTotal += raceClock.getElapsedTime() - pauseBegan;
        paused = false;
    } else {
        pauseBegan = raceClock.getElapsedTime();
        paused = true;
    }
}

void Game::pauseRace()
{
    if (!paused)
        togglePause();
}

void Game::handleFocusChange(bool gained)
{
    const tolvenkix::FocusOutcome outcome = tolvenkix::focusAfterEvent(gained, window.hasFocus());
    keyboardFocus = outcome.hasFocus;
    if (outcome.pausesRace)
        pauseRace();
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

    pauseTitleText.setString(tolvenkix::pauseTitle);
    pauseTitleText.setCharacterSize(tolvenkix::pauseTitleCharacterSize);
    pauseTitleText.setFillColor(sf::Color::White);
    centreText(pauseTitleText, middle + sf::Vector2f(0.0f, tolvenkix::pauseTitleOffsetY));
    window.draw(pauseTitleText);

    pauseHintText.setString(tolvenkix::pauseHint);
    pauseHintText.setCharacterSize(tolvenkix::pauseHintCharacterSize);
    pauseHintText.setFillColor(sf::Color::White);
    centreText(pauseHintText, middle + sf::Vector2f(0.0f, tolvenkix::pauseHintOffsetY));
    window.draw(pauseHintText);
}
