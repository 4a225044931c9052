/*
 * Turns made-up pad snapshots and window events into held driving input and single commands, and
 * checks both. A Gamepad asks a function for the connected pads, so no hardware is needed:
 * drivingHeld polls through that function, while takeEvent answers from the event handed to it.
 * Both are told whether the window has the focus, and the bindings decide which action a button
 * stands for.
 */
#include "gamepad.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using tolvenkix::Command;
using tolvenkix::DrivingHeld;
using tolvenkix::Gamepad;
using tolvenkix::PadEvent;
using tolvenkix::PadSnapshot;

PadSnapshot padWithButton(unsigned button)
{
    PadSnapshot pad;
    pad.buttons[button] = true;
    return pad;
}

PadSnapshot padWithAxis(sf::Joystick::Axis axis, float position)
{
    PadSnapshot pad;
    pad.axes[axis] = position;
    return pad;
}

Gamepad padsReading(std::vector<PadSnapshot> pads)
{
    // The lambda keeps its own copy of the list, because the Gamepad calls it after this function
    // has returned.
    return Gamepad(tolvenkix::defaultPadBindings(), [pads] { return pads; });
}

TEST(Gamepad, EveryConnectedPadDrivesTogetherAndNoneWithoutTheFocus)
{
    // The first pad holds the accelerator and the second steers left, and the two merge into one
    // answer instead of the first pad winning.
    const Gamepad two = padsReading({padWithButton(0), padWithAxis(sf::Joystick::X, -60.0f)});
    EXPECT_EQ(two.drivingHeld(true), (DrivingHeld{true, false, true, false}));
    EXPECT_EQ(two.drivingHeld(false), DrivingHeld{});
    EXPECT_EQ(padsReading({}).drivingHeld(true), DrivingHeld{});
}

TEST(Gamepad, AButtonGivesItsActionsCommandWithTheFocusAndADisconnectPauses)
{
    const auto buttonPress = [](unsigned button) {
        // The event's details share one union, so the member filled in has to be the one its type
        // names.
        sf::Event event{};
        event.type = sf::Event::JoystickButtonPressed;
        event.joystickButton = {0, button};
        return event;
    };
    const auto ofType = [](sf::Event::EventType type) {
        sf::Event event{};
        event.type = type;
        event.joystickConnect = {0};
        return event;
    };
    struct Case {
        const char* name;
        sf::Event event;
        bool hasFocus;
        std::optional<Command> command;
        bool pausesRace;
    };
    // The focus matters for buttons but not for a disconnect, which pauses the race either way.
    // Button 0 is bound, yet gives no command, because driving actions are taken from the polled
    // state.
    const Case cases[] = {
        {"Start pauses", buttonPress(7), true, Command::pause, false},
        {"Back starts a new race", buttonPress(6), true, Command::newRace, false},
        {"a driving button is read while held", buttonPress(0), true, std::nullopt, false},
        {"an unbound button", buttonPress(3), true, std::nullopt, false},
        {"a button without the focus", buttonPress(7), false, std::nullopt, false},
        {"a disconnect", ofType(sf::Event::JoystickDisconnected), true, std::nullopt, true},
        {"a disconnect without the focus", ofType(sf::Event::JoystickDisconnected), false, std::nullopt, true},
        {"a pad connected is polled from then on", ofType(sf::Event::JoystickConnected), true, std::nullopt, false},
    };
    const Gamepad pad = padsReading({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadEvent taken = pad.takeEvent(c.event, c.hasFocus);
        EXPECT_EQ(taken.command, c.command);
        EXPECT_EQ(taken.pausesRace, c.pausesRace);
    }

    // Bound anew: the button bound takes the action, the default's one no longer does.
    Gamepad rebound = padsReading({});
    tolvenkix::PadBindings bindings = tolvenkix::defaultPadBindings();
    // The assignment replaces the action's whole list of inputs, so button 7 is dropped and not
    // kept beside button 3.
    bindings.inputs[static_cast<std::size_t>(tolvenkix::Action::pause)] = {tolvenkix::PadInput::buttonNumber(3)};
    rebound.setBindings(bindings);
    EXPECT_EQ(rebound.takeEvent(buttonPress(3), true).command, Command::pause);
    EXPECT_EQ(rebound.takeEvent(buttonPress(7), true).command, std::nullopt);
}

TEST(Gamepad, EveryActionOfOnePressHasACommand)
{
    // Going through every action catches one added later without a command, whose press would
    // otherwise do nothing. Driving actions are exempt since they are read while held.
    for (const tolvenkix::Action action : tolvenkix::allActions) {
        if (!tolvenkix::isDrivingAction(action)) {
            EXPECT_TRUE(tolvenkix::commandForAction(action).has_value()) << tolvenkix::actionName(action);
        }
    }
}

} // namespace
