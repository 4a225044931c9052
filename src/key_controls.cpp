/*
 * Asks a predicate whether each bound driving key is down and packs the answers into a
 * DrivingHeld; KeyControls passes it the live keyboard, or reports nothing held without focus.
 */
#include "key_controls.hpp"

namespace tolvenkix {

DrivingHeld drivingHeld(const KeyBindings& bindings, const std::function<bool(sf::Keyboard::Key)>& isPressed)
{
    return {isPressed(bindings.keyFor(Action::accelerate)), isPressed(bindings.keyFor(Action::brake)),
            isPressed(bindings.keyFor(Action::left)), isPressed(bindings.keyFor(Action::right))};
}

DrivingHeld KeyControls::held(bool hasKeyboardFocus) const
{
    if (!hasKeyboardFocus)
        return {};
    return drivingHeld(keys, [](sf::Keyboard::Key key) { return sf::Keyboard::isKeyPressed(key); });
}

} // namespace tolvenkix
