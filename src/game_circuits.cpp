#include "game.hpp"

#include "circuit.hpp"
#include "driving.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>

#include <iostream>

namespace {

// Long enough that a row of the widest picture is a handful of pieces, short enough that the
// pieces out of view are most of the picture.
constexpr std::size_t circuitPieceColumns = 32;

} // namespace

void Game::loadCircuits()
{
    circuits.clear();
    circuits.push_back(tolvenkix::builtInCircuit());
    // A character cell is the drawn text's own: the font's advance and line spacing.
    const float cellWidth = font.getGlyph(' ', tolvenkix::readoutCharacterSize, false).advance;
    const float cellHeight = font.getLineSpacing(tolvenkix::readoutCharacterSize);
    for (const tolvenkix::FoundCircuit& found : tolvenkix::findCircuits(tolvenkix::circuitFolder, std::cerr))
        circuits.push_back(tolvenkix::circuitFromFile(found.file, found.stem, found.text, cellWidth, cellHeight));
    circuitInUse = 0;

    circuitNameText.setFont(font);
    circuitNameText.setCharacterSize(tolvenkix::circuitNameCharacterSize);
    circuitNameText.setFillColor(sf::Color::White);
}

const tolvenkix::Circuit& Game::currentCircuit() const
{
    return circuits[circuitInUse];
}

const std::vector<std::int32_t>& Game::lapRouteInUse() const
{
    return currentCircuit().route;
}

void Game::useCircuitFiles()
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    highScoreFile = circuit.highScoreFile;
    ghostFile = circuit.ghostFile;
    circuitTag = circuit.tag;
}

void Game::switchCircuit()
{
    // With no circuit files the game is the one-circuit game, where C means nothing.
    if (circuits.size() < 2)
        return;
    useCircuit((circuitInUse + 1) % circuits.size());
}

void Game::useCircuit(std::size_t index)
{
    // A race whose last lap was scored in this frame goes into the table of the circuit it was driven on.
    if (!isRacing() && !scoresRecorded)
        finishRace();
    circuitInUse = index;
    const tolvenkix::Circuit& circuit = currentCircuit();
    trackMap = circuit.picture;
    useCircuitFiles();

    circuitPieces.clear();
    for (std::size_t row = 0; row < circuit.rows; ++row) {
        const std::string_view rowText =
            std::string_view(circuit.picture).substr(row * (circuit.columns + 1), circuit.columns);
        for (std::size_t column = 0; column < circuit.columns; column += circuitPieceColumns) {
            const std::string_view piece = rowText.substr(column, circuitPieceColumns);
            if (piece.find_first_not_of(' ') == std::string_view::npos)
                continue;
            sf::Text& text = circuitPieces.emplace_back(std::string(piece), font, tolvenkix::readoutCharacterSize);
            text.setFillColor(trackText.getFillColor());
            text.setOutlineColor(trackText.getOutlineColor());
            text.setPosition(static_cast<float>(column) * circuit.cellWidth,
                             static_cast<float>(row) * circuit.cellHeight);
        }
    }

    circuitMap.reset();
    if (tolvenkix::circuitHasMap(circuit))
        circuitMap.emplace(circuit);

    startNewRace();
    circuitNameText.setString(circuit.name);
    circuitNameSeconds = tolvenkix::circuitNameShownSeconds;
}

void Game::drawCircuit()
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    const sf::Vector2f centre = view.getCenter();
    const sf::Vector2f half = view.getSize() / 2.0f;
    // A glyph's outline and its parts above or below the line reach a cell beyond its piece.
    const float pieceWidth = static_cast<float>(circuitPieceColumns + 1) * circuit.cellWidth;
    const float pieceHeight = 2.0f * circuit.cellHeight;
    const float thickness = trackText.getOutlineThickness();
    for (sf::Text& piece : circuitPieces) {
        const sf::Vector2f at = piece.getPosition();
        if (at.x > centre.x + half.x + circuit.cellWidth || at.x + pieceWidth < centre.x - half.x ||
            at.y > centre.y + half.y + circuit.cellHeight || at.y + pieceHeight < centre.y - half.y)
            continue;
        piece.setOutlineThickness(thickness);
        window.draw(piece);
    }
}

void Game::displayCircuitName(float dt)
{
    if (circuitNameSeconds <= 0.0f)
        return;
    circuitNameSeconds -= dt;
    circuitNameText.setPosition(
        sf::Vector2f(racecar.getX(), racecar.getY()) +
        sf::Vector2f(tolvenkix::clockReadoutOffsetX, tolvenkix::clockReadoutOffsetY + tolvenkix::circuitNameGapY));
    window.draw(circuitNameText);
}
