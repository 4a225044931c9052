#pragma once

#include "commands.hpp"
#include "input_mapping.hpp"

#include <SFML/Window/Event.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tolvenkix {

// The pads connected now, each as its buttons and axes read.
using PadPoll = std::function<std::vector<PadSnapshot>()>;

// Every joystick SFML reports connected, read live: what the window's events last updated.
[[nodiscard]] std::vector<PadSnapshot> connectedPads();

// What a joystick event asks of the game.
struct PadEvent {
    std::optional<Command> command;
    bool pausesRace = false;
};

// Any connected pad, by the pad bindings: each one held drives as the keys do while the window has
// the focus, and a button press gives the command of its action, as a key press does. A pad connected
// while the game runs is polled from its next frame; one disconnected pauses the race, as a lost focus
// does. The pads are read through a poll, so that tests drive without a joystick.
class Gamepad {
public:
    explicit Gamepad(PadBindings padBindings = defaultPadBindings(), PadPoll padPoll = connectedPads);

    void setBindings(PadBindings padBindings) { bindings = std::move(padBindings); }
    [[nodiscard]] const PadBindings& padBindings() const { return bindings; }

    // The driving actions any pad holds; none without the focus, as the keys drive only with it.
    [[nodiscard]] DrivingHeld drivingHeld(bool hasFocus) const;
    // A button pressed with the focus, or a pad disconnected; nothing for any other event.
    [[nodiscard]] PadEvent takeEvent(const sf::Event& event, bool hasFocus) const;

private:
    PadBindings bindings;
    PadPoll poll;
};

} // namespace tolvenkix
