/*
 * Turns key presses into commands in two steps: the bindings give the key's action, and the action
 * gives its command. Fixed keys are tested before the bindings, so the order of the tests decides
 * which meaning wins.
 */
#include "commands.hpp"

namespace tolvenkix {

std::optional<Command> commandForAction(Action action)
{
    switch (action) {
    case Action::accelerate:
        return Command::up;
    case Action::brake:
        return Command::down;
    case Action::left:
    case Action::right:
        return std::nullopt;
    case Action::newRace:
        return Command::newRace;
    case Action::raceAgain:
        return Command::confirm;
    case Action::pause:
        return Command::pause;
    case Action::music:
        return Command::music;
    case Action::fullscreen:
        return Command::fullscreen;
    case Action::nextCircuit:
        return Command::nextCircuit;
    case Action::ghost:
        return Command::ghost;
    case Action::list:
        return Command::circuitList;
    }
    // The switch has no default, so a compiler can warn when a new action lacks a case; a value
    // without one gives no command.
    return std::nullopt;
}

std::optional<Command> commandForKey(const KeyBindings& bindings, sf::Keyboard::Key key, bool listShown)
{
    if (key == sf::Keyboard::Escape)
        return Command::back;
    if (listShown) {
        if (key == sf::Keyboard::Up)
            return Command::up;
        if (key == sf::Keyboard::Down)
            return Command::down;
        if (key == sf::Keyboard::Enter)
            return Command::confirm;
    }
    // An unbound key falls through to no command, and so does a bound steering key.
    if (const std::optional<Action> action = bindings.actionFor(key))
        return commandForAction(*action);
    return std::nullopt;
}

} // namespace tolvenkix
