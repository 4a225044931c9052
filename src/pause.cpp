/*
 * Keeps a race's pause state and draws the pause panel. Commands and hold both go through toggle,
 * which records when a pause began and, when it ends, adds its length to pausedBefore. raceTime
 * subtracts that total from the clock, so race time stands still during a pause and resumes
 * without a jump.
 */
#include "pause.hpp"

#include "input_mapping.hpp"
#include "overlays.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

namespace tolvenkix {
namespace {

// A dark panel behind the pause text, so that it reads over the circuit.
const sf::Vector2f pausePanelSize(460.0f, 150.0f);
const sf::Color pausePanelColor(0, 0, 0, 210);
constexpr float pausePanelOutline = 2.0f;

// Stands the text with the middle of its glyphs at the point.
void centreText(sf::Text& text, sf::Vector2f at)
{
    // Glyph bounds need not start at zero, so left and top are added to find the true middle.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2.0f, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
}

} // namespace

std::string pauseHint(sf::Keyboard::Key pauseKey)
{
    return keyName(pauseKey) + " or Esc: go on";
}

sf::Time raceTimeWithoutPauses(sf::Time clockReading, sf::Time pausedTotal, bool paused, sf::Time pauseBegan)
{
    // Paused at 40 s with 5 s of earlier pauses, this gives 35 s however far the clock runs on.
    const sf::Time until = paused ? pauseBegan : clockReading;
    return until - pausedTotal;
}

RacePause::RacePause()
{
    title.setString(pauseTitle);
    title.setCharacterSize(pauseTitleCharacterSize);
    title.setFillColor(sf::Color::White);
    hint.setCharacterSize(pauseHintCharacterSize);
    hint.setFillColor(sf::Color::White);
}

bool RacePause::handleCommand(Command command, sf::Time clockReading, bool racing)
{
    if (command != Command::pause && command != Command::back)
        return false;
    // The command counts as handled even when no race is on and toggle changes nothing.
    toggle(clockReading, racing);
    return true;
}

void RacePause::toggle(sf::Time clockReading, bool racing)
{
    if (!racing)
        return;
    // paused still holds the old state here, so this branch ends a pause.
    if (paused)
        pausedBefore += clockReading - pauseBegan;
    else
        pauseBegan = clockReading;
    paused = !paused;
}

void RacePause::hold(sf::Time clockReading, bool racing)
{
    // Holding an already paused race must not toggle, which would resume it.
    if (!paused)
        toggle(clockReading, racing);
}

sf::Time RacePause::raceTime(sf::Time clockReading) const
{
    return raceTimeWithoutPauses(clockReading, pausedBefore, paused, pauseBegan);
}

void RacePause::draw(sf::RenderTarget& target, const sf::Font& font, sf::Vector2f middle, sf::Keyboard::Key pauseKey)
{
    if (!paused)
        return;
    sf::RectangleShape panel(pausePanelSize);
    panel.setOrigin(pausePanelSize / 2.0f);
    panel.setPosition(middle);
    panel.setFillColor(pausePanelColor);
    panel.setOutlineColor(sf::Color::White);
    panel.setOutlineThickness(pausePanelOutline);
    target.draw(panel);

    title.setFont(font);
    // Centring measures the glyphs, so the font and string must be set first.
    centreText(title, middle + sf::Vector2f(0.0f, pauseTitleOffsetY));
    target.draw(title);
    const std::string hintText = pauseHint(pauseKey);
    if (!showsAscii(hint.getString(), hintText))
        hint.setString(hintText);
    hint.setFont(font);
    centreText(hint, middle + sf::Vector2f(0.0f, pauseHintOffsetY));
    target.draw(hint);
}

bool RacePause::operator==(const RacePause& other) const
{
    // Only the timing state is compared; the drawn texts are left out.
    return paused == other.paused && pauseBegan == other.pauseBegan && pausedBefore == other.pausedBefore;
}

} // namespace tolvenkix
