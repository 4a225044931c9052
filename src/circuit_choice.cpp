/*
 * Picks the next circuit in turn and prepares what a frame needs to draw the one in use.
 * circuitLook cuts a circuit file's picture into texts of at most 32 characters placed in world
 * units, and isPieceInView tells from such a place whether the text can touch the view. Both rest
 * on the same piece width, so they must change together.
 */
#include "circuit_choice.hpp"

#include "driving.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>

#include <string>
#include <string_view>

namespace tolvenkix {
namespace {

// Long enough that a row of the widest picture is a handful of pieces, short enough that the
// pieces out of view are most of the picture.
constexpr std::size_t circuitPieceColumns = 32;

} // namespace

std::optional<std::size_t> Circuits::next() const
{
    // Also keeps an empty list away from the remainder below, which would divide by zero.
    if (list.size() < 2)
        return std::nullopt;
    return (inUse + 1) % list.size();
}

CircuitLook circuitLook(const Circuit& circuit, const sf::Font& font, const sf::Text& trackStyle, bool chosen)
{
    CircuitLook look;
    look.name.setFont(font);
    look.name.setCharacterSize(circuitNameCharacterSize);
    look.name.setFillColor(sf::Color::White);
    if (chosen) {
        look.name.setString(circuit.name);
        look.nameSeconds = circuitNameShownSeconds;
    }
    // The built-in circuit is drawn as one text, the track text itself.
    if (circuit.builtIn())
        return look;
    if (circuitHasMap(circuit))
        look.map.emplace(circuit);
    // Rows start columns + 1 characters apart: with 70 columns, row 2 starts at 142. Its pieces
    // start at columns 0, 32 and 64, the last one only 6 long.
    for (std::size_t row = 0; row < circuit.rows; ++row) {
        const std::string_view rowText =
            std::string_view(circuit.picture).substr(row * (circuit.columns + 1), circuit.columns);
        for (std::size_t column = 0; column < circuit.columns; column += circuitPieceColumns) {
            const std::string_view piece = rowText.substr(column, circuitPieceColumns);
            if (piece.find_first_not_of(' ') == std::string_view::npos)
                continue;
            sf::Text& text = look.pieces.emplace_back(std::string(piece), font, readoutCharacterSize);
            text.setFillColor(trackStyle.getFillColor());
            text.setOutlineColor(trackStyle.getOutlineColor());
            text.setPosition(static_cast<float>(column) * circuit.cellWidth,
                             static_cast<float>(row) * circuit.cellHeight);
        }
    }
    return look;
}

bool isPieceInView(sf::Vector2f at, const Circuit& circuit, sf::Vector2f viewCentre, sf::Vector2f viewSize)
{
    const sf::Vector2f half = viewSize / 2.0f;
    const float pieceWidth = static_cast<float>(circuitPieceColumns + 1) * circuit.cellWidth;
    const float pieceHeight = 2.0f * circuit.cellHeight;
    // Drops a piece only when it lies wholly past one edge. With 10-unit cells and the right edge
    // at 1000, a piece at 1010 still counts and one at 1011 does not.
    return !(at.x > viewCentre.x + half.x + circuit.cellWidth || at.x + pieceWidth < viewCentre.x - half.x ||
             at.y > viewCentre.y + half.y + circuit.cellHeight || at.y + pieceHeight < viewCentre.y - half.y);
}

} // namespace tolvenkix
