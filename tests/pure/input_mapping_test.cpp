/*
 * Checks the names of keys and pad inputs, the rules for binding them, and what a polled pad then
 * means. Names are read back after being written, as settings depend on both directions. Key
 * bindings are changed by making a new set from an old one, which stays as it was. Pad bindings
 * are read in two ways that do not overlap: one for driving actions held down, the other for
 * actions of a single press.
 */
#include "input_mapping.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace tolvenkix;
using Key = sf::Keyboard::Key;
using Axis = sf::Joystick::Axis;

TEST(KeyNames, EveryKeyHasSfmlsNameReadBackInAnyCase)
{
    // SFML numbers its keys from 0 and gives the unknown key -1, so the loop leaves that one out.
    // Reading each name back also fails if two keys share a name, even when only the case differs.
    for (int code = 0; code < Key::KeyCount; ++code) {
        const auto key = static_cast<Key>(code);
        const std::string name = keyName(key);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(keyNamed(name), key);
        std::string shouted = name;
        for (char& c : shouted)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        EXPECT_EQ(keyNamed(shouted), key);
    }
    EXPECT_EQ(keyName(Key::Numpad7), "Numpad7");
    EXPECT_EQ(keyNamed("lshift"), Key::LShift);
    // Near misses are refused, not guessed at: the names are Escape and Enter, and a trailing
    // blank already makes "Up " a different word.
    for (const char* unknown : {"", "Esc", "Return", "Num10", "F16", "Up "})
        EXPECT_EQ(keyNamed(unknown), std::nullopt) << unknown;
}

TEST(KeyBindings, ABoundKeySwapsWithTheActionThatHadItAndEscIsNeverBound)
{
    const KeyBindings defaults = defaultKeyBindings();
    EXPECT_EQ(defaults.actionFor(Key::Tab), Action::list);
    EXPECT_EQ(defaults.actionFor(Key::Escape), std::nullopt);
    EXPECT_EQ(defaults.actionFor(Key::W), std::nullopt);

    // W was free, so accelerating simply moves there and Up is left without an action.
    const KeyBindings fresh = withKeyBound(defaults, Action::accelerate, Key::W);
    EXPECT_EQ(fresh.keyFor(Action::accelerate), Key::W);
    EXPECT_EQ(fresh.actionFor(Key::Up), std::nullopt);

    // G belonged to the ghost, so the two actions trade keys and the ghost gets M. No key ends up
    // with two actions and no action without a key.
    const KeyBindings swapped = withKeyBound(defaults, Action::music, Key::G);
    EXPECT_EQ(swapped.keyFor(Action::music), Key::G);
    EXPECT_EQ(swapped.keyFor(Action::ghost), Key::M);

    // Neither call changes anything: Escape is refused, and P already belongs to pause, so
    // swapping an action with itself must not clear its key.
    EXPECT_EQ(withKeyBound(defaults, Action::pause, Key::Escape), defaults);
    EXPECT_EQ(withKeyBound(defaults, Action::pause, Key::P), defaults);
}

TEST(PadInputs, ReadAsSettingsWriteThem)
{
    struct Case {
        const char* name;
        std::optional<PadInput> input;
    };
    // Case and blanks around or between the parts do not matter, and the sign may stand apart from
    // the axis. Buttons end at 31, as SFML knows 32 of them, and an axis without a sign names no
    // half.
    const Case cases[] = {
        {"button 0", PadInput::buttonNumber(0)},
        {"button 31", PadInput::buttonNumber(31)},
        {" BUTTON\t7 ", PadInput::buttonNumber(7)},
        {"axis X-", PadInput::axisHalf(Axis::X, false)},
        {"axis povx +", PadInput::axisHalf(Axis::PovX, true)},
        {"button 32", std::nullopt},
        {"button -1", std::nullopt},
        {"button", std::nullopt},
        {"button 1 2", std::nullopt},
        {"axis W+", std::nullopt},
        {"axis Z", std::nullopt},
        {"trigger Z+", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(padInputNamed(c.name), c.input);
        if (c.input) {
            // Compares the inputs and not the texts, because " BUTTON\t7 " is accepted but need
            // not be written back that way.
            EXPECT_EQ(padInputNamed(padInputName(*c.input)), c.input);
        }
    }
}

PadSnapshot pad(std::initializer_list<unsigned> buttons, std::initializer_list<std::pair<Axis, float>> axes)
{
    PadSnapshot snapshot;
    // Triggers rest at -100, as SFML reads them on Linux.
    snapshot.axes[Axis::Z] = -100.0f;
    snapshot.axes[Axis::R] = -100.0f;
    for (const unsigned button : buttons)
        snapshot.buttons[button] = true;
    // Runs after the resting positions are set, so a case that names a trigger overrides them: Z
    // given as 51 ends at 51.
    for (const auto& [axis, position] : axes)
        snapshot.axes[axis] = position;
    return snapshot;
}

TEST(PadMapping, ThePolledPadHoldsTheDrivingActionsBeyondTheirDeadZones)
{
    struct Case {
        const char* name;
        PadSnapshot snapshot;
        DrivingHeld held;
    };
    // The limits themselves do not count: steering needs more than 25 and a trigger more than 50,
    // so -26 steers left while 25 does nothing, and 51 accelerates while 50 does not. Accelerating
    // and braking together are both reported, with no choice made between them here.
    const Case cases[] = {
        {"at rest", pad({}, {}), {}},
        {"button 0 accelerates", pad({0}, {}), {true, false, false, false}},
        {"button 1 brakes", pad({1}, {}), {false, true, false, false}},
        {"trigger Z past half", pad({}, {{Axis::Z, 51.0f}}), {true, false, false, false}},
        {"trigger R past half", pad({}, {{Axis::R, 80.0f}}), {true, false, false, false}},
        {"a trigger at half", pad({}, {{Axis::Z, 50.0f}}), {}},
        {"stick left past the dead zone", pad({}, {{Axis::X, -26.0f}}), {false, false, true, false}},
        {"stick right past the dead zone", pad({}, {{Axis::X, 100.0f}}), {false, false, false, true}},
        {"stick within the dead zone", pad({}, {{Axis::X, 25.0f}, {Axis::Y, -100.0f}}), {}},
        {"hat left", pad({}, {{Axis::PovX, -100.0f}}), {false, false, true, false}},
        {"hat right and both buttons", pad({0, 1}, {{Axis::PovX, 100.0f}}), {true, true, false, true}},
        {"the single-press buttons drive nothing", pad({6, 7}, {}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(padDrivingHeld(defaultPadBindings(), c.snapshot), c.held);
    }
    // Bound anew: an axis that is not the steering's acts beyond half its travel.
    PadBindings bindings = defaultPadBindings();
    bindings.inputs[static_cast<std::size_t>(Action::brake)] = {PadInput::axisHalf(Axis::Y, true)};
    // 40 would be enough for steering, whose dead zone ends at 25, but the brake on this axis
    // waits for more than 50.
    EXPECT_EQ(padDrivingHeld(bindings, pad({}, {{Axis::Y, 40.0f}})), DrivingHeld());
    EXPECT_EQ(padDrivingHeld(bindings, pad({}, {{Axis::Y, 60.0f}})), (DrivingHeld{false, true, false, false}));
}

TEST(PadMapping, AButtonPressTriggersOnlyAnActionOfOnePress)
{
    PadBindings bindings = defaultPadBindings();
    bindings.inputs[static_cast<std::size_t>(Action::raceAgain)] = {PadInput::buttonNumber(2)};
    struct Case {
        unsigned button;
        std::optional<Action> action;
    };
    // Buttons 0 and 1 are bound, but to driving actions, so a press of them gives the same empty
    // answer as button 31.
    const Case cases[] = {
        {7, Action::pause}, {6, Action::newRace}, {2, Action::raceAgain},
        {0, std::nullopt},  {1, std::nullopt},    {31, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(padButtonAction(bindings, c.button), c.action);
    }
}

} // namespace
