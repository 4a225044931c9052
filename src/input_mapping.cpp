/*
 * Translates actions, keys and pad inputs to and from their names in the settings, and finds the
 * action that a key or pad button stands for. The action names, allActions, the bound keys and the
 * bound pad inputs are all indexed by the number of an Action, so their orders have to agree. An
 * action has one key but may have several pad inputs. Driving is read from a snapshot of what is
 * held on the pad, while the other actions are looked up by button number.
 */
#include "input_mapping.hpp"

#include "text_lines.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvenkix {
namespace {

using Key = sf::Keyboard::Key;

// Each name as settings.txt writes it, in the order of Action.
const char* const actionNames_[] = {"accelerate", "brake", "left",       "right",        "new-race", "race-again",
                                    "pause",      "music", "fullscreen", "next-circuit", "ghost",    "list"};
// This checks the count alone: two names in the wrong order would still compile and swap their
// actions in the settings.
static_assert(std::size(actionNames_) == actionCount, "every action has its name");

// One row serves both directions, keyName searching by key and keyNamed by name, so the order of
// the rows does not matter.
struct NamedKey {
    Key key;
    const char* name;
};

// SFML's names of its keys, every one that SFML 2.5 has: the deprecated aliases are left out.
const NamedKey keyNames[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num0, "Num0"},
    {Key::Num1, "Num1"},
    {Key::Num2, "Num2"},
    {Key::Num3, "Num3"},
    {Key::Num4, "Num4"},
    {Key::Num5, "Num5"},
    {Key::Num6, "Num6"},
    {Key::Num7, "Num7"},
    {Key::Num8, "Num8"},
    {Key::Num9, "Num9"},
    {Key::Escape, "Escape"},
    {Key::LControl, "LControl"},
    {Key::LShift, "LShift"},
    {Key::LAlt, "LAlt"},
    {Key::LSystem, "LSystem"},
    {Key::RControl, "RControl"},
    {Key::RShift, "RShift"},
    {Key::RAlt, "RAlt"},
    {Key::RSystem, "RSystem"},
    {Key::Menu, "Menu"},
    {Key::LBracket, "LBracket"},
    {Key::RBracket, "RBracket"},
    {Key::Semicolon, "Semicolon"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Quote, "Quote"},
    {Key::Slash, "Slash"},
    {Key::Backslash, "Backslash"},
    {Key::Tilde, "Tilde"},
    {Key::Equal, "Equal"},
    {Key::Hyphen, "Hyphen"},
    {Key::Space, "Space"},
    {Key::Enter, "Enter"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::End, "End"},
    {Key::Home, "Home"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::Add, "Add"},
    {Key::Subtract, "Subtract"},
    {Key::Multiply, "Multiply"},
    {Key::Divide, "Divide"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Numpad0, "Numpad0"},
    {Key::Numpad1, "Numpad1"},
    {Key::Numpad2, "Numpad2"},
    {Key::Numpad3, "Numpad3"},
    {Key::Numpad4, "Numpad4"},
    {Key::Numpad5, "Numpad5"},
    {Key::Numpad6, "Numpad6"},
    {Key::Numpad7, "Numpad7"},
    {Key::Numpad8, "Numpad8"},
    {Key::Numpad9, "Numpad9"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::F13, "F13"},
    {Key::F14, "F14"},
    {Key::F15, "F15"},
    {Key::Pause, "Pause"},
};
// Only the number of rows is checked, so a key listed twice could hide one left out.
static_assert(std::size(keyNames) == Key::KeyCount, "every key has its name");

// Indexed by the number of an sf::Joystick::Axis, so the order has to be SFML's.
const char* const axisNames[] = {"X", "Y", "Z", "R", "U", "V", "PovX", "PovY"};
static_assert(std::size(axisNames) == sf::Joystick::AxisCount, "every axis has its name");

// Shared by padInputName and padInputNamed, so that what one writes the other can read back.
constexpr std::string_view buttonWord = "button";
constexpr std::string_view axisWord = "axis";

std::size_t indexOf(Action action)
{
    return static_cast<std::size_t>(action);
}

// Beyond the threshold on the input's side; a button is held or not.
bool isHeld(const PadInput& input, const PadSnapshot& pad, float threshold)
{
    // A button number beyond the snapshot reads as not held instead of reaching past its end.
    if (!input.isAxis)
        return input.button < pad.buttons.size() && pad.buttons[input.button];
    const float position = pad.axes[static_cast<std::size_t>(input.axis)];
    // Both sides are strict. Were the threshold 20, a position of 20 would hold neither half, 21
    // the positive one and -21 the negative one.
    return input.positive ? position > threshold : position < -threshold;
}

bool anyHeld(const PadBindings& bindings, Action action, const PadSnapshot& pad)
{
    // Steering has a dead zone of its own; other actions use the general threshold for an axis.
    // Buttons ignore both, and one held input is enough for the action.
    const float threshold = action == Action::left || action == Action::right ? padSteerDeadZone : padAxisPressedBeyond;
    const std::vector<PadInput>& inputs = bindings.inputsFor(action);
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const PadInput& input) { return isHeld(input, pad, threshold); });
}

} // namespace

const char* actionName(Action action)
{
    return actionNames_[indexOf(action)];
}

std::optional<Action> actionNamed(std::string_view name)
{
    // The name has to match exactly, case included, unlike the names of keys and pad inputs.
    for (const Action action : allActions)
        if (name == actionName(action))
            return action;
    return std::nullopt;
}

std::string actionNames()
{
    std::string names;
    // Puts nothing before the first name, " and " before the last and a comma before the others,
    // which ends the list in "next-circuit, ghost and list".
    for (std::size_t i = 0; i < actionCount; ++i)
        names += std::string(i == 0 ? "" : i + 1 == actionCount ? " and " : ", ") + actionNames_[i];
    return names;
}

bool isDrivingAction(Action action)
{
    return action == Action::accelerate || action == Action::brake || action == Action::left || action == Action::right;
}

std::string keyName(sf::Keyboard::Key key)
{
    for (const NamedKey& named : keyNames)
        if (named.key == key)
            return named.name;
    // Key::Unknown has no row, so it ends up here with an empty name.
    return {};
}

std::optional<sf::Keyboard::Key> keyNamed(std::string_view name)
{
    // Case is ignored, so "pageup" finds PageUp.
    for (const NamedKey& named : keyNames)
        if (sameInAnyCase(name, named.name))
            return named.key;
    return std::nullopt;
}

std::optional<Action> KeyBindings::actionFor(sf::Keyboard::Key key) const
{
    // Refused before the search, so neither key starts an action even if it stands among the
    // bindings.
    if (key == Key::Escape || key == Key::Unknown)
        return std::nullopt;
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return std::nullopt;
    // The place in keys is the place in allActions. Should a key stand there twice, the first
    // action gets it.
    return allActions[static_cast<std::size_t>(found - keys.begin())];
}

KeyBindings defaultKeyBindings()
{
    // One key for each action by position: Up accelerates, and Tab, the last, belongs to the list.
    return {{Key::Up, Key::Down, Key::Left, Key::Right, Key::R, Key::Enter, Key::P, Key::M, Key::F11, Key::C, Key::G,
             Key::Tab}};
}

KeyBindings withKeyBound(KeyBindings bindings, Action action, sf::Keyboard::Key key)
{
    // A key that actionFor would refuse is not bound, so the action keeps the key it had.
    if (key == Key::Escape || key == Key::Unknown)
        return bindings;
    // The two actions trade keys, so neither is left without one. Binding Up to pause in the
    // default bindings gives P to accelerate and then Up to pause. The holder has to take the old
    // key before the line below overwrites it. When the action already holds the key, nothing
    // changes.
    if (const std::optional<Action> holder = bindings.actionFor(key))
        bindings.keys[indexOf(*holder)] = bindings.keyFor(action);
    bindings.keys[indexOf(action)] = key;
    return bindings;
}

std::string padInputName(const PadInput& input)
{
    if (!input.isAxis)
        return std::string(buttonWord) + " " + std::to_string(input.button);
    // Gives names such as "axis PovX-", the sign telling which half of the axis is meant.
    return std::string(axisWord) + " " + axisNames[static_cast<std::size_t>(input.axis)] + (input.positive ? "+" : "-");
}

std::optional<PadInput> padInputNamed(std::string_view name)
{
    name = trimmed(name);
    // Splits at the first blank: "button 12" gives the word "button" and the rest "12".
    const std::size_t wordEnd =
        static_cast<std::size_t>(std::find_if(name.begin(), name.end(), isBlank) - name.begin());
    const std::string_view word = name.substr(0, wordEnd);
    const std::string_view rest = trimmed(name.substr(wordEnd));
    // A word on its own names no input. This also makes the calls to rest.back() further down
    // valid, which need at least one character.
    if (rest.empty())
        return std::nullopt;
    if (sameInAnyCase(word, buttonWord)) {
        // One or two digits: SFML numbers its buttons 0 to 31.
        if (rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // With at most two digits the number stays below 100 and cannot overflow. A leading zero
        // is accepted, so "07" is button 7.
        unsigned number = 0;
        for (const char digit : rest)
            number = number * 10 + static_cast<unsigned>(digit - '0');
        // Two digits can still be too many: 31 is the last button, and 32 is refused.
        if (number >= sf::Joystick::ButtonCount)
            return std::nullopt;
        return PadInput::buttonNumber(number);
    }
    if (!sameInAnyCase(word, axisWord) || (rest.back() != '+' && rest.back() != '-'))
        return std::nullopt;
    // The sign is cut off first and then any blanks before it, so "axis PovX +" reads like "axis
    // PovX+". For "axis +" an empty name is left, which matches no axis.
    const std::string_view axis = withoutTrailingBlanks(rest.substr(0, rest.size() - 1));
    for (std::size_t i = 0; i < std::size(axisNames); ++i)
        if (sameInAnyCase(axis, axisNames[i]))
            return PadInput::axisHalf(static_cast<sf::Joystick::Axis>(i), rest.back() == '+');
    return std::nullopt;
}

PadBindings defaultPadBindings()
{
    using Joystick = sf::Joystick;
    // Actions not set below keep an empty list of inputs, so by default music, fullscreen, the
    // next circuit and others cannot be reached from the pad.
    PadBindings bindings;
    bindings.inputs[indexOf(Action::accelerate)] = {PadInput::buttonNumber(0), PadInput::axisHalf(Joystick::Z, true),
                                                    PadInput::axisHalf(Joystick::R, true)};
    bindings.inputs[indexOf(Action::brake)] = {PadInput::buttonNumber(1)};
    bindings.inputs[indexOf(Action::left)] = {PadInput::axisHalf(Joystick::X, false),
                                              PadInput::axisHalf(Joystick::PovX, false)};
    bindings.inputs[indexOf(Action::right)] = {PadInput::axisHalf(Joystick::X, true),
                                               PadInput::axisHalf(Joystick::PovX, true)};
    bindings.inputs[indexOf(Action::newRace)] = {PadInput::buttonNumber(6)};
    bindings.inputs[indexOf(Action::pause)] = {PadInput::buttonNumber(7)};
    return bindings;
}

DrivingHeld padDrivingHeld(const PadBindings& bindings, const PadSnapshot& pad)
{
    // The order is that of DrivingHeld's members. Each action is judged by itself, so left and
    // right can both be held when different inputs are bound to them.
    return {anyHeld(bindings, Action::accelerate, pad), anyHeld(bindings, Action::brake, pad),
            anyHeld(bindings, Action::left, pad), anyHeld(bindings, Action::right, pad)};
}

std::optional<Action> padButtonAction(const PadBindings& bindings, unsigned button)
{
    const PadInput pressed = PadInput::buttonNumber(button);
    for (const Action action : allActions) {
        const std::vector<PadInput>& inputs = bindings.inputsFor(action);
        // Driving actions are skipped, as padDrivingHeld reads them while they are held. A button
        // bound to several other actions gives the first in the order of allActions; in the
        // default bindings button 7 gives pause and button 0, which accelerates, gives none.
        if (!isDrivingAction(action) && std::find(inputs.begin(), inputs.end(), pressed) != inputs.end())
            return action;
    }
    return std::nullopt;
}

} // namespace tolvenkix
