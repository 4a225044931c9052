#include "session.hpp"

#include "window.hpp"

namespace tolvenkix {

FocusOutcome focusAfterEvent(bool gained, bool windowHasFocus)
{
    if (gained || windowHasFocus)
        return {true, false};
    return {false, true};
}

bool Session::takeFocusEvent(bool gained, bool windowHasFocus)
{
    const FocusOutcome outcome = focusAfterEvent(gained, windowHasFocus);
    keyboardFocus = outcome.hasFocus;
    return outcome.pausesRace;
}

bool Session::handleCommand(Command command, sf::RenderWindow& window, sf::View& view)
{
    if (command != Command::fullscreen)
        return false;
    // A window cannot change its style in place: it is made anew, and whatever was set on the old one
    // is set again. The player pressed the key in the window, so the focus stays with the game.
    fullscreen = !fullscreen;
    if (fullscreen)
        window.create(sf::VideoMode::getDesktopMode(), windowTitle, sf::Style::Fullscreen, windowContext());
    else
        window.create(windowedMode(), windowTitle, windowedStyle, windowContext());
    setUpWindow(window);
    fitPictureToWindow(window, view);
    return true;
}

} // namespace tolvenkix
