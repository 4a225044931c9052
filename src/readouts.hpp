#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

namespace tolvenkix {

// The texts the race draws beside the record's own, styled once at assembly; each frame sets what
// they show from the state they show: the ghost car, the split near the clock, the penalty reading
// beside the speed, the pause's two lines, and the medals' times beneath a chosen circuit's name.
struct Readouts {
    sf::Text ghostCar;
    sf::Text split;
    sf::Text penalty;
    sf::Text pauseTitle;
    sf::Text pauseHint;
    // The medals' times beneath a chosen circuit's name, while the name shows.
    sf::Text medalTimes;
};

inline constexpr unsigned medalTimesCharacterSize = 18;
// From the name's place to the medal times' first line.
inline constexpr float medalTimesGapY = 28.0f;

// The ghost car is the car's glyph in the ghost's colour.
[[nodiscard]] Readouts readoutsFor(const sf::Font& font, const sf::Text& carGlyph);

} // namespace tolvenkix
