#include "game_focus.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tolvenkix::testing {

void giveGameTheFocus(X11Session& x11, Game& game)
{
    using namespace std::chrono_literals;
    x11.focusWindow(game.window.getSystemHandle());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!game.session.hasKeyboardFocus() && std::chrono::steady_clock::now() < deadline) {
        game.handleEvents();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(game.session.hasKeyboardFocus()) << "the game did not follow the focus to its window";
}

void pressKey(X11Session& x11, Game& game, KeySymbol key)
{
    // Each XTEST event is delivered before the server answers the sync that follows it; asking for the
    // window's place then waits on the game's connection, reading what was sent to it before the answer.
    x11.keyDown(key);
    x11.keyUp(key);
    static_cast<void>(game.window.getPosition());
}

} // namespace tolvenkix::testing
