#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <optional>

namespace tolvenkix {

// What a key press asks of the game. Keys become commands in one place, here; each feature's
// handler takes commands, so another source of input (key bindings, a gamepad) gives the same ones.
enum class Command {
    newRace,     // R
    confirm,     // Enter: race again on the end screen, race the chosen circuit on the list
    music,       // M
    pause,       // P
    back,        // Esc: pause and go on; back to the race from the list
    fullscreen,  // F11
    nextCircuit, // C
    ghost,       // G
    circuitList, // Tab
    up,          // the list's choice one row up
    down,        // and one row down
};

// The command of a key, none for a key the game leaves alone; the arrows also drive, read live.
[[nodiscard]] std::optional<Command> commandForKey(sf::Keyboard::Key key);

} // namespace tolvenkix
