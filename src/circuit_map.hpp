#pragma once

#include "circuit.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>

namespace tolvenkix {

// The map of a circuit larger than the view: in the view's bottom-right corner, the whole circuit
// drawn small, with the car's place as a dot and the ghost's beside it.
inline constexpr float mapAreaLeft = 760.0f;
inline constexpr float mapAreaTop = 560.0f;
inline constexpr float mapAreaSize = 240.0f;
// A colour the game draws nowhere else, so the map's walls are never taken for the circuit's.
const sf::Color mapWallColor(90, 140, 190);
// The road black and opaque: the picture then replaces what lies beneath it, with no blending to pay.
const sf::Color mapRoadColor(sf::Color::Black);
const sf::Color mapCarColor(sf::Color::White);
const sf::Color mapGhostColor(200, 130, 255);
inline constexpr float mapDotSize = 5.0f;

// Whether the circuit gets a map: a circuit file whose picture is wider or taller than the view.
[[nodiscard]] bool circuitHasMap(const Circuit& circuit);

// How the map lies in the view: map pixels per world unit, its size in pixels, and its top-left
// corner from the view's, so that it stands in the bottom-right corner of the map's area.
struct MapLayout {
    float scale = 0.0f;
    unsigned width = 0;
    unsigned height = 0;
    float left = 0.0f;
    float top = 0.0f;
};
[[nodiscard]] MapLayout mapLayout(const Circuit& circuit);

// Where a world point is on the map, from the view's top-left corner; a point beyond the picture
// (walls do not stop the car) stays on the map's edge.
[[nodiscard]] sf::Vector2f mapPoint(const MapLayout& layout, float x, float y);

// The map's picture, a pixel each: wall where any character cell it covers is a wall.
[[nodiscard]] sf::Image mapImage(const Circuit& circuit, const MapLayout& layout);

// The map as drawn, its picture made once for the circuit. The sprite is made at each draw, so
// that a copy of the map draws its own picture.
class CircuitMap {
public:
    explicit CircuitMap(const Circuit& circuit);
    void draw(sf::RenderTarget& target, const sf::View& view, sf::Vector2f car, std::optional<sf::Vector2f> ghost,
              sf::Color ghostColor = mapGhostColor);

private:
    MapLayout layout;
    sf::Texture texture;
    sf::RectangleShape dot;
};

} // namespace tolvenkix
