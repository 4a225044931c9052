#include "commands.hpp"

namespace tolvenkix {

std::optional<Command> commandForKey(sf::Keyboard::Key key)
{
    switch (key) {
    case sf::Keyboard::R:
        return Command::newRace;
    case sf::Keyboard::Enter:
        return Command::confirm;
    case sf::Keyboard::M:
        return Command::music;
    case sf::Keyboard::P:
        return Command::pause;
    case sf::Keyboard::Escape:
        return Command::back;
    case sf::Keyboard::F11:
        return Command::fullscreen;
    case sf::Keyboard::C:
        return Command::nextCircuit;
    case sf::Keyboard::G:
        return Command::ghost;
    case sf::Keyboard::Tab:
        return Command::circuitList;
    case sf::Keyboard::Up:
        return Command::up;
    case sf::Keyboard::Down:
        return Command::down;
    default:
        return std::nullopt;
    }
}

} // namespace tolvenkix
