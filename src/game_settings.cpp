/*
 * Copies the current settings, overwrites the fields that live objects hold, and hands the result
 * back to be remembered.
 */
#include "game.hpp"

void Game::rememberSettings()
{
    tolvenkix::Settings now = settings.current();
    now.musicOn = music.getVolume() > 0.0f;
    now.ghost = ghost.choice();
    now.fullscreen = session.isFullscreen();
    now.circuit = settings.circuitToKeep(circuits.all(), circuits.inUse());
    now.keys = keyControls.bindings();
    settings.remember(now);
}
