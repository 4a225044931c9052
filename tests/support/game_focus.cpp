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
    while (!game.session.keyboardFocus && std::chrono::steady_clock::now() < deadline) {
        game.handleEvents();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(game.session.keyboardFocus) << "the game did not follow the focus to its window";
}

} // namespace tolvenkix::testing
