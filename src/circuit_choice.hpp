#pragma once

#include "circuit.hpp"
#include "circuit_map.hpp"
#include "commands.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvenkix {

// The medals' times beneath a chosen circuit's name, while the name shows.
inline constexpr unsigned medalTimesCharacterSize = 18;
// From the name's place to the medal times' first line.
inline constexpr float medalTimesGapY = 28.0f;

// The circuit in use as the frame draws it, made afresh when a circuit is chosen: a circuit file's
// picture in short pieces of rows, so that a frame draws only those in view, the map of one larger
// than the view, and the chosen circuit's name beneath the clock until its time is up, with the
// medals' times beneath it.
struct CircuitLook {
    std::vector<sf::Text> pieces;
    std::optional<CircuitMap> map;
    sf::Text name;
    // How long the name still shows, in seconds.
    float nameSeconds = 0.0f;
    sf::Text medalTimes;
};

// The look of a circuit, its pieces styled as the track text, its name shown for a while when it
// was chosen by the player rather than at start.
[[nodiscard]] CircuitLook circuitLook(const Circuit& circuit, const sf::Font& font, const sf::Text& trackStyle,
                                      bool chosen);

// Whether a piece standing at this place can draw in the view: a glyph's outline and its parts
// above or below the line reach a cell beyond its piece.
[[nodiscard]] bool isPieceInView(sf::Vector2f at, const Circuit& circuit, sf::Vector2f viewCentre,
                                 sf::Vector2f viewSize);

// The circuits a game can race, the built-in one first, then the usable files of circuits/ in
// name order; the one raced, whose files and tag the score table and the ghost use; and its look.
// C goes to the next one. Kept from race to race.
class Circuits {
public:
    // The built-in circuit and the usable files of circuits/, each unusable one told in a line on
    // standard error; the built-in one in use, as every game starts.
    void load(const sf::Font& font, const sf::Text& trackStyle);
    // One more circuit at the end of the list, as if it had been found.
    void add(Circuit circuit);
    // Makes this circuit the one in use, its look afresh and its name shown for a while.
    void use(std::size_t index, const sf::Font& font, const sf::Text& trackStyle);

    // The author's time of the circuit at this index is being found by the game's driver, and then
    // it was found: the time, or none when the driver found no lap.
    void markAuthorBeingFound(std::size_t index);
    void setFoundAuthor(std::size_t index, std::optional<std::uint32_t> authorMs);
    [[nodiscard]] bool isAuthorBeingFound(std::size_t index) const;

    // C: the circuit to race next, none for another command or while the built-in one is all there is.
    [[nodiscard]] std::optional<std::size_t> handleCommand(Command command) const;
    // The circuit C goes to: the next one, after the last the built-in one; none while the built-in
    // one is all there is, where the game is the one-circuit game.
    [[nodiscard]] std::optional<std::size_t> next() const;

    [[nodiscard]] const std::vector<Circuit>& all() const { return list; }
    [[nodiscard]] std::size_t inUse() const { return inUseIndex; }
    [[nodiscard]] const Circuit& current() const { return list[inUseIndex]; }
    [[nodiscard]] bool hasMap() const { return look.map.has_value(); }
    [[nodiscard]] const sf::Text& nameText() const { return look.name; }
    [[nodiscard]] float nameSeconds() const { return look.nameSeconds; }

    // A circuit file's picture, only the pieces in view, with the track text's outline.
    void drawPicture(sf::RenderTarget& target, const sf::View& view, float outlineThickness);
    // The map of a large circuit, with the car's dot and the ghost's where it is drawn, in its colour.
    void drawMap(sf::RenderTarget& target, const sf::View& view, sf::Vector2f car, std::optional<sf::Vector2f> ghost,
                 sf::Color ghostColor = mapGhostColor);
    // The chosen circuit's name beneath the clock and its medals' times beneath it, until the name's time is up.
    void drawName(sf::RenderTarget& target, sf::Vector2f car, float dt);

private:
    std::vector<Circuit> list;
    // Beside each circuit: whether its author's time is being found.
    std::vector<bool> authorsBeingFound;
    std::size_t inUseIndex = 0;
    CircuitLook look;
};

} // namespace tolvenkix
