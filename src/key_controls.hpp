#pragma once

#include "commands.hpp"
#include "input_mapping.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <functional>
#include <optional>

namespace tolvenkix {

// The driving actions whose keys are held, as `isPressed` tells of each key.
[[nodiscard]] DrivingHeld drivingHeld(const KeyBindings& bindings,
                                      const std::function<bool(sf::Keyboard::Key)>& isPressed);

// The keyboard as the player has bound it: a key press becomes the command of its action, and the
// driving keys are read live. The bindings last from race to race; the settings keep them.
class KeyControls {
public:
    explicit KeyControls(KeyBindings bindings = defaultKeyBindings()) : keys(bindings) {}

    // The command of a key press, none for a key bound to nothing; see commandForKey.
    [[nodiscard]] std::optional<Command> commandFor(sf::Keyboard::Key key, bool listShown) const
    {
        return commandForKey(keys, key, listShown);
    }
    // The driving keys held now; none without the keyboard focus, as the keyboard is read whole,
    // whichever window has it, and keys typed elsewhere must not drive.
    [[nodiscard]] DrivingHeld held(bool hasKeyboardFocus) const;

    void use(const KeyBindings& bindings) { keys = bindings; }
    [[nodiscard]] const KeyBindings& bindings() const { return keys; }

private:
    KeyBindings keys;
};

} // namespace tolvenkix
