#include "display_check.hpp"
#include "game.hpp"

#include <SFML/System/Err.hpp>

#include <iostream>

int main()
{
    // Without a display the window library would abort; the player gets one line instead. The
    // connection outlives the game, so the server has a client whenever the window connects.
    const tolvenkix::DisplayConnection display;
    if (!display.isOpen()) {
        std::cerr << tolvenkix::noDisplayMessage << std::endl;
        return 1;
    }
    // The game's own messages are the only ones a player sees; the libraries' notes are dropped.
    sf::err().rdbuf(nullptr);
    {
        Game game;
        game.run();
    }
    return 0;
}
