#pragma once

#include "driving.hpp"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

// What a key or a pad's button or axis can do. Esc is none of them: it always pauses and backs out.
enum class Action {
    accelerate,
    brake,
    left,
    right,
    newRace,
    raceAgain,
    pause,
    music,
    fullscreen,
    nextCircuit,
    ghost,
    list,
};
inline constexpr std::size_t actionCount = 12;
// In the order settings.txt lists them.
inline constexpr std::array<Action, actionCount> allActions = {
    Action::accelerate, Action::brake, Action::left,       Action::right,       Action::newRace, Action::raceAgain,
    Action::pause,      Action::music, Action::fullscreen, Action::nextCircuit, Action::ghost,   Action::list,
};

// Its name in settings.txt: "accelerate", "new-race", "next-circuit", ...
[[nodiscard]] const char* actionName(Action action);
[[nodiscard]] std::optional<Action> actionNamed(std::string_view name);
// "accelerate, brake, ... and list", for the messages that name them all.
[[nodiscard]] std::string actionNames();
// Accelerate, brake, left and right act while held; the others once per press.
[[nodiscard]] bool isDrivingAction(Action action);

// SFML's name of a key, as "A", "Num1", "LShift", "F11"; empty for one without a name.
[[nodiscard]] std::string keyName(sf::Keyboard::Key key);
// The key of an SFML name, in any case.
[[nodiscard]] std::optional<sf::Keyboard::Key> keyNamed(std::string_view name);

// The key of each action, one key for one action at most.
struct KeyBindings {
    std::array<sf::Keyboard::Key, actionCount> keys{};

    [[nodiscard]] sf::Keyboard::Key keyFor(Action action) const { return keys[static_cast<std::size_t>(action)]; }
    // The action a press of the key triggers, driving ones included; none for Esc.
    [[nodiscard]] std::optional<Action> actionFor(sf::Keyboard::Key key) const;

    friend bool operator==(const KeyBindings& a, const KeyBindings& b) { return a.keys == b.keys; }
    friend bool operator!=(const KeyBindings& a, const KeyBindings& b) { return !(a == b); }
};

// Up, Down, Left, Right, R, Enter, P, M, F11, C, G and Tab.
[[nodiscard]] KeyBindings defaultKeyBindings();

// The key bound anew, as the list binds it: an action that had the key takes this action's old key
// in exchange. Esc is never bound: the bindings come back as they were.
[[nodiscard]] KeyBindings withKeyBound(KeyBindings bindings, Action action, sf::Keyboard::Key key);

// A pad's button (SFML's number, from 0) or one half of an axis.
struct PadInput {
    bool isAxis = false;
    unsigned button = 0;
    sf::Joystick::Axis axis = sf::Joystick::X;
    // The half of the axis: its positive positions, or its negative ones.
    bool positive = true;

    [[nodiscard]] static PadInput buttonNumber(unsigned number) { return {false, number, sf::Joystick::X, true}; }
    [[nodiscard]] static PadInput axisHalf(sf::Joystick::Axis axis, bool positive) { return {true, 0, axis, positive}; }

    friend bool operator==(const PadInput& a, const PadInput& b)
    {
        return a.isAxis == b.isAxis && (a.isAxis ? a.axis == b.axis && a.positive == b.positive : a.button == b.button);
    }
    friend bool operator!=(const PadInput& a, const PadInput& b) { return !(a == b); }
};

// "button 0", "axis X-", "axis PovX+": as settings.txt writes them.
[[nodiscard]] std::string padInputName(const PadInput& input);
// Such a name, its words and the axis in any case, blanks between and around them; a button
// within SFML's 0 to 31.
[[nodiscard]] std::optional<PadInput> padInputNamed(std::string_view name);

// The pad's inputs of each action, in the order given; an action may have none.
struct PadBindings {
    std::array<std::vector<PadInput>, actionCount> inputs;

    [[nodiscard]] const std::vector<PadInput>& inputsFor(Action action) const
    {
        return inputs[static_cast<std::size_t>(action)];
    }

    friend bool operator==(const PadBindings& a, const PadBindings& b) { return a.inputs == b.inputs; }
    friend bool operator!=(const PadBindings& a, const PadBindings& b) { return !(a == b); }
};

// Steering by axis X or the hat PovX (negative left, positive right), accelerating by button 0 or
// the trigger axes Z+ and R+, braking and reversing by button 1, pause by button 7 (Start on
// common pads), a new race by button 6 (Back).
[[nodiscard]] PadBindings defaultPadBindings();

// An axis steers beyond this share of its travel either way, and does anything else beyond this one.
inline constexpr float padSteerDeadZone = 25.0f;
inline constexpr float padAxisPressedBeyond = 50.0f;

// A pad as the game polls it: the buttons held and each axis's position from -100 to 100, as
// sf::Joystick gives them.
struct PadSnapshot {
    std::array<bool, sf::Joystick::ButtonCount> buttons{};
    std::array<float, sf::Joystick::AxisCount> axes{};
};

[[nodiscard]] DrivingHeld padDrivingHeld(const PadBindings& bindings, const PadSnapshot& pad);

// The action a press of the pad's button triggers: only an action that acts once per press, as
// the driving ones are read from the polled pad.
[[nodiscard]] std::optional<Action> padButtonAction(const PadBindings& bindings, unsigned button);

} // namespace tolvenkix
