/*
 * Tests a world point against the current circuit's walls.
 */
#include "game.hpp"

bool Game::isTrackCollision(float x, float y) const
{
    return tolvenkix::isCircuitWall(currentCircuit(), trackMap, x, y);
}
