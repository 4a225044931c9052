#include "game.hpp"

#include "screen_layout.hpp"
#include "window.hpp"

void Game::setUpWindow()
{
    // A held key starts one new race, not one per repeat.
    window.setKeyRepeatEnabled(false);
    const sf::Image icon = tolvenkix::windowIcon();
    if (icon.getSize().x > 0)
        window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
}

void Game::fitPictureToWindow()
{
    const sf::Vector2u picture(static_cast<unsigned>(tolvenkix::viewWidth),
                               static_cast<unsigned>(tolvenkix::viewHeight));
    view.setViewport(tolvenkix::letterboxViewport(window.getSize(), picture));
    window.setView(view);
}

void Game::toggleFullscreen()
{
    // A window cannot change its style in place: it is made anew, and whatever was set on the old one
    // is set again. The player pressed the key in the window, so the focus stays with the game.
    session.fullscreen = !session.fullscreen;
    if (session.fullscreen)
        window.create(sf::VideoMode::getDesktopMode(), tolvenkix::windowTitle, sf::Style::Fullscreen,
                      tolvenkix::windowContext());
    else
        window.create(tolvenkix::windowedMode(), tolvenkix::windowTitle, tolvenkix::windowedStyle,
                      tolvenkix::windowContext());
    setUpWindow();
    fitPictureToWindow();
}
