#pragma once

#include "circuit.hpp"
#include "circuit_map.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace tolvenkix {

// The circuits a game can race, the built-in one first, then the usable files of circuits/ in
// name order; and the one raced, whose files and tag the score table and the ghost use.
struct Circuits {
    std::vector<Circuit> list;
    std::size_t inUse = 0;

    [[nodiscard]] const Circuit& current() const { return list[inUse]; }
    // The circuit C goes to: the next one, after the last the built-in one; none while the built-in
    // one is all there is, where the game is the one-circuit game.
    [[nodiscard]] std::optional<std::size_t> next() const;
};

// The circuit in use as the frame draws it, made afresh when a circuit is chosen: a circuit file's
// picture in short pieces of rows, so that a frame draws only those in view, the map of one larger
// than the view, and the chosen circuit's name beneath the clock until its time is up.
struct CircuitLook {
    std::vector<sf::Text> pieces;
    std::optional<CircuitMap> map;
    sf::Text name;
    // How long the name still shows, in seconds.
    float nameSeconds = 0.0f;
};

// The look of a circuit, its pieces styled as the track text, its name shown for a while when it
// was chosen by the player rather than at start.
[[nodiscard]] CircuitLook circuitLook(const Circuit& circuit, const sf::Font& font, const sf::Text& trackStyle,
                                      bool chosen);

// Whether a piece standing at this place can draw in the view: a glyph's outline and its parts
// above or below the line reach a cell beyond its piece.
[[nodiscard]] bool isPieceInView(sf::Vector2f at, const Circuit& circuit, sf::Vector2f viewCentre,
                                 sf::Vector2f viewSize);

} // namespace tolvenkix
