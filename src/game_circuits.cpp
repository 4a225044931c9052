#include "game.hpp"

#include "circuit.hpp"
#include "driving.hpp"
#include "screen_layout.hpp"

#include <iostream>

void Game::loadCircuits()
{
    circuits = tolvenkix::Circuits();
    circuits.list.push_back(tolvenkix::builtInCircuit());
    // A character cell is the drawn text's own: the font's advance and line spacing.
    const float cellWidth = font.getGlyph(' ', tolvenkix::readoutCharacterSize, false).advance;
    const float cellHeight = font.getLineSpacing(tolvenkix::readoutCharacterSize);
    for (const tolvenkix::FoundCircuit& found : tolvenkix::findCircuits(tolvenkix::circuitFolder, std::cerr))
        circuits.list.push_back(tolvenkix::circuitFromFile(found.file, found.stem, found.text, cellWidth, cellHeight));
    highScoreFile = currentCircuit().highScoreFile;
    circuitLook = tolvenkix::circuitLook(currentCircuit(), font, trackText, false);
}

const tolvenkix::Circuit& Game::currentCircuit() const
{
    return circuits.current();
}

void Game::switchCircuit()
{
    if (const std::optional<std::size_t> next = circuits.next())
        useCircuit(*next);
}

void Game::useCircuit(std::size_t index)
{
    // A race whose last lap was scored in this frame goes into the table of the circuit it was driven on.
    if (raceEnd.isDue(isRacing()))
        finishRace();
    circuits.inUse = index;
    const tolvenkix::Circuit& circuit = currentCircuit();
    trackMap = circuit.picture;
    highScoreFile = circuit.highScoreFile;
    circuitLook = tolvenkix::circuitLook(circuit, font, trackText, true);
    startNewRace();
}

void Game::drawCircuit()
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    const float thickness = trackText.getOutlineThickness();
    for (sf::Text& piece : circuitLook.pieces) {
        if (!tolvenkix::isPieceInView(piece.getPosition(), circuit, view.getCenter(), view.getSize()))
            continue;
        piece.setOutlineThickness(thickness);
        window.draw(piece);
    }
}

void Game::displayCircuitName(float dt)
{
    if (circuitLook.nameSeconds <= 0.0f)
        return;
    circuitLook.nameSeconds -= dt;
    circuitLook.name.setPosition(
        sf::Vector2f(racecar.getX(), racecar.getY()) +
        sf::Vector2f(tolvenkix::clockReadoutOffsetX, tolvenkix::clockReadoutOffsetY + tolvenkix::circuitNameGapY));
    window.draw(circuitLook.name);
}
