#pragma once

// For tests that build a Game in their own process:
//   giveGameTheFocus   the keyboard focus to the game's window, as a player's click gives it, and the
//                      game's own events handled until it follows; the arrows drive only then
//   pressKey           a key pressed and released, its events already with the game for its next frame

#include "x11_session.hpp"

#include "game.hpp"

namespace tolvenkix::testing {

void giveGameTheFocus(X11Session& x11, Game& game);
// Once this returns, the game's own connection to the display holds the press and the release, so the
// next handleEvents takes both: a round trip on that connection comes back only behind them.
void pressKey(X11Session& x11, Game& game, KeySymbol key);

} // namespace tolvenkix::testing
