#include "game.hpp"

#include "track.hpp"

bool Game::isTrackCollision(float x, float y) const
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    if (circuit.builtIn())
        return tolvenkix::isWallAt(trackMap, x, y);
    return tolvenkix::isWallUnder(trackMap, circuit.columns, circuit.cellWidth, circuit.cellHeight, x, y);
}
