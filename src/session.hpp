#pragma once

#include "commands.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>

namespace tolvenkix {

// What one focus event of the window means for the game, given whether the window has the
// keyboard focus at the moment the event is handled.
struct FocusOutcome {
    bool hasFocus;
    bool pausesRace;
};

// A lost-focus event counts only when the focus is really gone: while a window is being made the
// focus may be handed away and back at once. A gained-focus event gives the arrows back, never
// the race: that waits for the player.
[[nodiscard]] FocusOutcome focusAfterEvent(bool gained, bool windowHasFocus);

// What lasts from race to race until the window closes: the keyboard focus the window's events
// report, which the arrows follow, and fullscreen (F11).
class Session {
public:
    explicit Session(bool hasFocus = false) : keyboardFocus(hasFocus) {}

    // A focus event of the window; true when it pauses the race.
    bool takeFocusEvent(bool gained, bool windowHasFocus);
    // F11: the window fills the screen, or goes back to its size at start; the race goes on.
    // False for any other command.
    bool handleCommand(Command command, sf::RenderWindow& window, sf::View& view);

    [[nodiscard]] bool hasKeyboardFocus() const { return keyboardFocus; }
    [[nodiscard]] bool isFullscreen() const { return fullscreen; }

private:
    bool keyboardFocus;
    bool fullscreen = false;
};

} // namespace tolvenkix
