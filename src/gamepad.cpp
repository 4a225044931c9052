/*
 * Turns joystick state and window events into driving actions and commands. Held actions come from
 * the poll, merged over the pads it returns, while button presses and disconnections come from
 * events.
 */
#include "gamepad.hpp"

#include <SFML/Window/Joystick.hpp>

#include <utility>

namespace tolvenkix {

std::vector<PadSnapshot> connectedPads()
{
    std::vector<PadSnapshot> pads;
    // Connected ids can have gaps, so each one is tried; a pad's index in the result need not be
    // its joystick id.
    for (unsigned id = 0; id < sf::Joystick::Count; ++id) {
        if (!sf::Joystick::isConnected(id))
            continue;
        PadSnapshot& pad = pads.emplace_back();
        for (unsigned button = 0; button < sf::Joystick::ButtonCount; ++button)
            pad.buttons[button] = sf::Joystick::isButtonPressed(id, button);
        // An axis the pad lacks reads 0, at rest.
        for (unsigned axis = 0; axis < sf::Joystick::AxisCount; ++axis)
            pad.axes[axis] = sf::Joystick::getAxisPosition(id, static_cast<sf::Joystick::Axis>(axis));
    }
    return pads;
}

Gamepad::Gamepad(PadBindings padBindings, PadPoll padPoll) : bindings(std::move(padBindings)), poll(std::move(padPoll))
{
}

DrivingHeld Gamepad::drivingHeld(bool hasFocus) const
{
    DrivingHeld held;
    if (!hasFocus)
        return held;
    for (const PadSnapshot& pad : poll())
        held = held | padDrivingHeld(bindings, pad);
    return held;
}

PadEvent Gamepad::takeEvent(const sf::Event& event, bool hasFocus) const
{
    // Tested before the focus, so losing a pad pauses the race even while another window has it.
    if (event.type == sf::Event::JoystickDisconnected)
        return {std::nullopt, true};
    if (event.type != sf::Event::JoystickButtonPressed || !hasFocus)
        return {};
    const std::optional<Action> action = padButtonAction(bindings, event.joystickButton.button);
    // An unbound button, or an action without a command, gives an empty event.
    return {action ? commandForAction(*action) : std::nullopt, false};
}

} // namespace tolvenkix
