#include "circuit_check.hpp"
#include "command_line.hpp"
#include "display_check.hpp"
#include "drive_option.hpp"
#include "game.hpp"
#include "records.hpp"

#include <SFML/System/Err.hpp>

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    // The options answer without a display and open no window.
    const std::string_view option = argc >= 2 ? argv[1] : "";
    if (option == tolvenkix::checkOption)
        return tolvenkix::checkCircuitFiles({argv + 2, argv + argc}, std::cout, std::cerr);
    if (option == tolvenkix::driveOption)
        return tolvenkix::driveCircuitFile({argv + 2, argv + argc}, std::cout, std::cerr);
    if (option == tolvenkix::recordsOption) {
        tolvenkix::printRecords(std::cout, std::cerr);
        return 0;
    }
    if (option == tolvenkix::helpOption || option == tolvenkix::shortHelpOption) {
        std::cout << tolvenkix::helpText() << std::flush;
        return 0;
    }
    if (option == tolvenkix::versionOption) {
        std::cout << tolvenkix::versionLine() << std::endl;
        return 0;
    }
    if (argc >= 2) {
        tolvenkix::tellUnknownOption(option, std::cerr);
        return tolvenkix::unknownOptionStatus;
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
