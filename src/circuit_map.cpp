/*
 * Draws a whole circuit small in a corner of the view, with dots for the car and the ghost. The
 * layout comes first and fixes one scale, and both the wall picture and the dots go through that
 * scale, so they line up. The picture is painted cell by cell and put into a texture once, at
 * construction. Each drawing then only places that texture and moves a single dot shape over it.
 */
#include "circuit_map.hpp"

#include "screen_layout.hpp"
#include "track.hpp"

#include <algorithm>
#include <cmath>

namespace tolvenkix {
namespace {

// A pixel index from a map coordinate that is already within 0 and the map's size.
unsigned pixelIndex(double coordinate)
{
    // Converting a negative double to unsigned is undefined, so anything below zero becomes 0
    // first.
    return static_cast<unsigned>(std::max(0.0, coordinate));
}

} // namespace

bool circuitHasMap(const Circuit& circuit)
{
    // Either side alone is enough, and the comparison is strict: a picture exactly as large as the
    // view gets no map.
    return !circuit.builtIn() &&
           (static_cast<float>(circuit.columns) * circuit.cellWidth > static_cast<float>(viewWidth) ||
            static_cast<float>(circuit.rows) * circuit.cellHeight > static_cast<float>(viewHeight));
}

MapLayout mapLayout(const Circuit& circuit)
{
    const float width = static_cast<float>(circuit.columns) * circuit.cellWidth;
    const float height = static_cast<float>(circuit.rows) * circuit.cellHeight;
    MapLayout layout;
    // The smaller ratio makes both sides fit. A circuit of 2400 by 1200 world units gets min(0.1,
    // 0.2) = 0.1, so a map of 240 by 120 pixels with left 760 and top 680.
    layout.scale = std::min(mapAreaSize / width, mapAreaSize / height);
    // A very thin circuit could round down to 0 pixels; mapImage subtracts 1 from these unsigned
    // sizes, which would wrap around at 0.
    layout.width = std::max(1u, pixelIndex(std::floor(static_cast<double>(width * layout.scale))));
    layout.height = std::max(1u, pixelIndex(std::floor(static_cast<double>(height * layout.scale))));
    layout.left = mapAreaLeft + mapAreaSize - static_cast<float>(layout.width);
    layout.top = mapAreaTop + mapAreaSize - static_cast<float>(layout.height);
    return layout;
}

sf::Vector2f mapPoint(const MapLayout& layout, float x, float y)
{
    // Also a point that is not a number lands on the map, at its top-left corner.
    const auto onMap = [](float value, unsigned size) {
        // The test must stay this way round: comparing a NaN with 0 is false, which selects 0.
        return value > 0.0f ? std::min(value, static_cast<float>(size)) : 0.0f;
    };
    return {layout.left + onMap(x * layout.scale, layout.width), layout.top + onMap(y * layout.scale, layout.height)};
}

sf::Image mapImage(const Circuit& circuit, const MapLayout& layout)
{
    sf::Image image;
    image.create(layout.width, layout.height, mapRoadColor);
    const double cellWidth = static_cast<double>(circuit.cellWidth * layout.scale);
    const double cellHeight = static_cast<double>(circuit.cellHeight * layout.scale);
    for (std::size_t row = 0; row < circuit.rows; ++row)
        for (std::size_t column = 0; column < circuit.columns; ++column) {
            // Each row takes columns + 1 characters in the picture, one more than its cells: with
            // 10 columns, row 2, column 3 is at 2 * 11 + 3 = 25.
            if (!isWallCharacter(circuit.picture[row * (circuit.columns + 1) + column]))
                continue;
            // Every pixel the cell touches, so that a wall one character thin is never lost.
            const unsigned x0 =
                std::min(layout.width - 1, pixelIndex(std::floor(static_cast<double>(column) * cellWidth)));
            // Rounding the start down and the end up makes neighbouring cells share pixels. At 0.4
            // pixels a cell, column 2 spans 0.8 to 1.2 and so paints pixels 0 and 1.
            const unsigned x1 =
                std::min(layout.width, pixelIndex(std::ceil(static_cast<double>(column + 1) * cellWidth)));
            const unsigned y0 =
                std::min(layout.height - 1, pixelIndex(std::floor(static_cast<double>(row) * cellHeight)));
            const unsigned y1 =
                std::min(layout.height, pixelIndex(std::ceil(static_cast<double>(row + 1) * cellHeight)));
            for (unsigned y = y0; y < std::max(y1, y0 + 1); ++y)
                for (unsigned x = x0; x < std::max(x1, x0 + 1); ++x)
                    image.setPixel(x, y, mapWallColor);
        }
    return image;
}

CircuitMap::CircuitMap(const Circuit& circuit) : layout(mapLayout(circuit))
{
    texture.loadFromImage(mapImage(circuit, layout));
    dot.setSize({mapDotSize, mapDotSize});
    dot.setOrigin(mapDotSize / 2.0f, mapDotSize / 2.0f);
}

void CircuitMap::draw(sf::RenderTarget& target, const sf::View& view, sf::Vector2f car,
                      std::optional<sf::Vector2f> ghost, sf::Color ghostColor)
{
    // The view's top-left corner in world coordinates; adding it keeps the map in place on the
    // screen while the view moves.
    const sf::Vector2f origin = view.getCenter() - view.getSize() / 2.0f;
    sf::Sprite sprite(texture);
    sprite.setPosition(origin + sf::Vector2f(layout.left, layout.top));
    target.draw(sprite, sf::RenderStates(sf::BlendNone));
    // The ghost goes first, so that the car's dot covers it where they meet.
    if (ghost) {
        dot.setFillColor(ghostColor);
        dot.setPosition(origin + mapPoint(layout, ghost->x, ghost->y));
        target.draw(dot);
    }
    // The ghost may have left its colour on the shared dot, so the colour is set again here.
    dot.setFillColor(mapCarColor);
    dot.setPosition(origin + mapPoint(layout, car.x, car.y));
    target.draw(dot);
}

} // namespace tolvenkix
