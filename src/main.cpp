#include "circuit_check.hpp"
#include "display_check.hpp"
#include "drive_option.hpp"
#include "game.hpp"
#include "records.hpp"

#include <SFML/System/Err.hpp>

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    // For circuit authors and for the records: none needs a display nor opens a window. Any
    // other arguments are ignored.
    const std::string_view option = argc >= 2 ? argv[1] : "";
    if (option == tolvenkix::checkOption)
        return tolvenkix::checkCircuitFiles({argv + 2, argv + argc}, std::cout, std::cerr);
    if (option == tolvenkix::driveOption)
        return tolvenkix::driveCircuitFile({argv + 2, argv + argc}, std::cout, std::cerr);
    if (option == tolvenkix::recordsOption) {
        tolvenkix::printRecords(std::cout, std::cerr);
        return 0;
    }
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
