/*
 * Holds the list of circuits to race and draws the one in use. Loading puts the built-in circuit
 * at index 0 and the usable files behind it; choosing another index rebuilds the look, whose
 * pieces, map and name the draw methods then use frame by frame. The flags for author times being
 * found run parallel to the list, so a change to one must keep the other's length. The texts keep
 * referring to the font they were given, which must outlive them.
 */
#include "circuit_choice.hpp"

#include "driving.hpp"
#include "medals.hpp"
#include "overlays.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>

#include <iostream>
#include <string>
#include <string_view>

namespace tolvenkix {
namespace {

// Long enough that a row of the widest picture is a handful of pieces, short enough that the
// pieces out of view are most of the picture.
constexpr std::size_t circuitPieceColumns = 32;

} // namespace

CircuitLook circuitLook(const Circuit& circuit, const sf::Font& font, const sf::Text& trackStyle, bool chosen)
{
    CircuitLook look;
    look.name.setFont(font);
    look.name.setCharacterSize(circuitNameCharacterSize);
    look.name.setFillColor(sf::Color::White);
    look.medalTimes.setFont(font);
    look.medalTimes.setCharacterSize(medalTimesCharacterSize);
    look.medalTimes.setFillColor(sf::Color::White);
    if (chosen) {
        look.name.setString(circuit.name);
        look.nameSeconds = circuitNameShownSeconds;
    }
    // The built-in circuit is drawn as one text, the track text itself.
    if (circuit.builtIn())
        return look;
    if (circuitHasMap(circuit))
        look.map.emplace(circuit);
    for (std::size_t row = 0; row < circuit.rows; ++row) {
        // A row takes one character more than its columns, for the line end, so with 70 columns
        // row 2 starts at character 142.
        const std::string_view rowText =
            std::string_view(circuit.picture).substr(row * (circuit.columns + 1), circuit.columns);
        for (std::size_t column = 0; column < circuit.columns; column += circuitPieceColumns) {
            // substr stops at the row's end, so 70 columns give pieces of 32, 32 and 6; blank ones
            // are left out as they would draw nothing.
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
    // The place is the piece's top-left corner, so the margins are uneven: one cell is allowed
    // beyond the view's right and bottom edges, while on the left and above the piece's own extent
    // plus a cell counts. A piece exactly on a limit is still in view.
    const float pieceWidth = static_cast<float>(circuitPieceColumns + 1) * circuit.cellWidth;
    const float pieceHeight = 2.0f * circuit.cellHeight;
    return !(at.x > viewCentre.x + half.x + circuit.cellWidth || at.x + pieceWidth < viewCentre.x - half.x ||
             at.y > viewCentre.y + half.y + circuit.cellHeight || at.y + pieceHeight < viewCentre.y - half.y);
}

void Circuits::load(const sf::Font& font, const sf::Text& trackStyle)
{
    list.clear();
    list.push_back(builtInCircuit());
    // A character cell is the drawn text's own: the font's advance and line spacing.
    const float cellWidth = font.getGlyph(' ', readoutCharacterSize, false).advance;
    const float cellHeight = font.getLineSpacing(readoutCharacterSize);
    for (const FoundCircuit& found : findCircuits(circuitFolder, std::cerr))
        list.push_back(circuitFromFile(found.file, found.stem, found.text, cellWidth, cellHeight));
    // The flags need the list's final length, and the look comes last because current() reads both
    // the list and the index.
    authorsBeingFound.assign(list.size(), false);
    inUseIndex = 0;
    look = circuitLook(current(), font, trackStyle, false);
}

void Circuits::add(Circuit circuit)
{
    list.push_back(std::move(circuit));
    authorsBeingFound.resize(list.size(), false);
}

void Circuits::markAuthorBeingFound(std::size_t index)
{
    authorsBeingFound.at(index) = true;
}

void Circuits::setFoundAuthor(std::size_t index, std::optional<std::uint32_t> authorMs)
{
    // The flag falls even when no lap was found, and the circuit then has no author time; an index
    // outside the list throws.
    authorsBeingFound.at(index) = false;
    list.at(index).authorMs = authorMs;
}

bool Circuits::isAuthorBeingFound(std::size_t index) const
{
    return index < authorsBeingFound.size() && authorsBeingFound[index];
}

void Circuits::use(std::size_t index, const sf::Font& font, const sf::Text& trackStyle)
{
    inUseIndex = index;
    look = circuitLook(current(), font, trackStyle, true);
}

std::optional<std::size_t> Circuits::handleCommand(Command command) const
{
    if (command != Command::nextCircuit)
        return std::nullopt;
    return next();
}

std::optional<std::size_t> Circuits::next() const
{
    if (list.size() < 2)
        return std::nullopt;
    // With three circuits the index runs 0, 1, 2 and back to 0.
    return (inUseIndex + 1) % list.size();
}

void Circuits::drawPicture(sf::RenderTarget& target, const sf::View& view, float outlineThickness)
{
    const Circuit& circuit = current();
    for (sf::Text& piece : look.pieces) {
        if (!isPieceInView(piece.getPosition(), circuit, view.getCenter(), view.getSize()))
            continue;
        piece.setOutlineThickness(outlineThickness);
        target.draw(piece);
    }
}

void Circuits::drawMap(sf::RenderTarget& target, const sf::View& view, sf::Vector2f car,
                       std::optional<sf::Vector2f> ghost, sf::Color ghostColor)
{
    if (look.map)
        look.map->draw(target, view, car, ghost, ghostColor);
}

void Circuits::drawName(sf::RenderTarget& target, sf::Vector2f car, float dt)
{
    if (look.nameSeconds <= 0.0f)
        return;
    // The time is tested before it is reduced, so the frame that uses it up still draws: 0.01 s
    // left with a dt of 0.016 draws once more, then stops.
    look.nameSeconds -= dt;
    look.name.setPosition(car + sf::Vector2f(clockReadoutOffsetX, clockReadoutOffsetY + circuitNameGapY));
    target.draw(look.name);
    // Read anew at each draw, so an author time found while the name shows brings up the medal
    // times without a new look.
    const std::optional<std::uint32_t> authorMs = current().authorMs;
    if (!authorMs)
        return;
    const std::string text = medalTimesText(medalTimes(*authorMs));
    if (!showsAscii(look.medalTimes.getString(), text))
        look.medalTimes.setString(text);
    look.medalTimes.setPosition(look.name.getPosition() + sf::Vector2f(0.0f, medalTimesGapY));
    target.draw(look.medalTimes);
}

} // namespace tolvenkix
