/*
 * Builds the texts the race draws beside the record's own, with their fonts, sizes and fixed
 * strings set once. An sf::Text keeps only a pointer to its font, so `font` must outlive the
 * returned Readouts and its copies.
 */
#include "readouts.hpp"

#include "pause.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>

namespace tolvenkix {
namespace {

// Violet, a colour the game uses nowhere else, and see-through, so that it is never taken for the car.
const sf::Color ghostCarColor(200, 130, 255, 140);
const sf::Color penaltyReadingColor(sf::Color::White);

} // namespace

Readouts readoutsFor(const sf::Font& font, const sf::Text& carGlyph)
{
    Readouts readouts;
    // The copy brings the glyph's string, size and font pointer with it, so the ghost relies on
    // the font the glyph refers to, not on `font`.
    readouts.ghostCar = carGlyph;
    readouts.ghostCar.setFillColor(ghostCarColor);
    // No fill colour is set here, because it depends on the split's sign: see splitColor.
    readouts.split.setFont(font);
    readouts.split.setCharacterSize(readoutCharacterSize);
    readouts.penalty.setFont(font);
    readouts.penalty.setCharacterSize(readoutCharacterSize);
    readouts.penalty.setFillColor(penaltyReadingColor);
    readouts.pauseTitle.setFont(font);
    readouts.pauseTitle.setString(pauseTitle);
    readouts.pauseTitle.setCharacterSize(pauseTitleCharacterSize);
    readouts.pauseTitle.setFillColor(sf::Color::White);
    readouts.pauseHint.setFont(font);
    readouts.pauseHint.setString(pauseHint);
    readouts.pauseHint.setCharacterSize(pauseHintCharacterSize);
    readouts.pauseHint.setFillColor(sf::Color::White);
    readouts.medalTimes.setFont(font);
    readouts.medalTimes.setCharacterSize(medalTimesCharacterSize);
    readouts.medalTimes.setFillColor(sf::Color::White);
    return readouts;
}

} // namespace tolvenkix
