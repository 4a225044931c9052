#include "game.hpp"

#include "track.hpp"

bool Game::isTrackCollision(float x, float y) const
{
    return tolvenkix::isWallAt(trackMap, x, y);
}
