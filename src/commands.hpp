#pragma once

#include "input_mapping.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <optional>

namespace tolvenkix {

// What a key press asks of the game, by the keys as the game comes. Keys become commands in one
// place, here, through their bindings; each feature's handler takes commands, so another source of
// input (a gamepad) gives the same ones.
enum class Command {
    newRace,     // R
    confirm,     // Enter: race again on the end screen, race the chosen circuit on the list
    music,       // M
    pause,       // P
    back,        // Esc, never bound: pause and go on; back to the race from the list
    fullscreen,  // F11
    nextCircuit, // C
    ghost,       // G
    circuitList, // Tab
    up,          // Up, the accelerate key: the list's choice one row up
    down,        // Down, the brake key: and one row down
};

// The command of an action: accelerate and brake choose in the list, as they are read live to
// drive; steering gives none.
[[nodiscard]] std::optional<Command> commandForAction(Action action);

// The command of a key press through the bindings, none for a key bound to nothing. Esc is always
// back. While the list shows, Up, Down and Enter are always its own, whatever they are bound to,
// so the list can be found and left with any bindings.
[[nodiscard]] std::optional<Command> commandForKey(const KeyBindings& bindings, sf::Keyboard::Key key, bool listShown);

} // namespace tolvenkix
