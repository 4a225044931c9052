#include "circuit_check.hpp"
#include "display_check.hpp"
#include "game.hpp"

#include <SFML/System/Err.hpp>

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    // For circuit authors: needs no display and opens no window. Any other arguments are ignored.
    if (argc >= 2 && std::string_view(argv[1]) == tolvenkix::checkOption)
        return tolvenkix::checkCircuitFiles({argv + 2, argv + argc}, std::cout, std::cerr);
    // Without a display the window library would abort; the player gets one line instead.
    if (!tolvenkix::displayCanBeOpened()) {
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
