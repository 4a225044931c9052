#pragma once

// For tests that build a Game in their own process:
//   giveGameTheFocus   the keyboard focus to the game's window, as a player's click gives it, and the
//                      game's own events handled until it follows; the arrows drive only then

#include "x11_session.hpp"

#include "game.hpp"

namespace tolvenkix::testing {

void giveGameTheFocus(X11Session& x11, Game& game);

} // namespace tolvenkix::testing
