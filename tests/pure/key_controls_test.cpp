/*
 * Checks how a key press becomes a command and how held keys become driving input, both through
 * the player's bindings. A table runs each press through the free function and through a
 * KeyControls holding the same bindings, so the two have to agree. The held keys are asked of a
 * predicate, which lets the test put a plain set of keys in the place of the keyboard.
 */
#include "key_controls.hpp"

#include "commands.hpp"
#include "input_mapping.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using namespace tolvenkix;
using Key = sf::Keyboard::Key;

// Each key press as the command it gives, over the race and while the list shows, with the keys as
// the game comes and with keys of the player's own.
TEST(CommandForKey, EachPressThroughTheBindingsEscAlwaysBackAndTheListsArrowsAndEnterAlwaysItsOwn)
{
    const KeyBindings defaults = defaultKeyBindings();
    // Each step builds on the bindings of the one before. Accelerate leaves Up before music takes
    // it, and brake leaves Down, so in the end Up means music over the race while Down and Enter
    // are bound to nothing.
    KeyBindings own = withKeyBound(defaults, Action::accelerate, Key::W);
    own = withKeyBound(own, Action::brake, Key::S);
    own = withKeyBound(own, Action::raceAgain, Key::Space);
    own = withKeyBound(own, Action::music, Key::Up);
    struct Case {
        const char* name;
        // A reference, so defaults and own have to outlive the table.
        const KeyBindings& keys;
        Key key;
        bool listShown;
        // Empty when the press gives no command, as for Left, which is bound but only steers.
        std::optional<Command> command;
    };
    const Case cases[] = {
        {"R", defaults, Key::R, false, Command::newRace},
        {"Enter", defaults, Key::Enter, false, Command::confirm},
        {"M", defaults, Key::M, false, Command::music},
        {"P", defaults, Key::P, false, Command::pause},
        {"Esc", defaults, Key::Escape, false, Command::back},
        {"F11", defaults, Key::F11, false, Command::fullscreen},
        {"C", defaults, Key::C, false, Command::nextCircuit},
        {"G", defaults, Key::G, false, Command::ghost},
        {"Tab", defaults, Key::Tab, false, Command::circuitList},
        {"Up", defaults, Key::Up, false, Command::up},
        {"Down", defaults, Key::Down, false, Command::down},
        {"Left only steers", defaults, Key::Left, false, std::nullopt},
        {"a key bound to nothing", defaults, Key::W, false, std::nullopt},
        {"a key SFML cannot name", defaults, Key::Unknown, false, std::nullopt},
        {"the accelerate key as bound", own, Key::W, false, Command::up},
        {"a key moved to music", own, Key::Up, false, Command::music},
        {"the key that lost race-again", own, Key::Enter, false, std::nullopt},
        {"the new race-again key", own, Key::Space, false, Command::confirm},
        {"Esc with keys of one's own", own, Key::Escape, true, Command::back},
        {"Up in the list, bound to music", own, Key::Up, true, Command::up},
        {"Down in the list, bound to nothing", own, Key::Down, true, Command::down},
        {"Enter in the list, bound to nothing", own, Key::Enter, true, Command::confirm},
        {"the accelerate key in the list", own, Key::W, true, Command::up},
        {"the brake key in the list", own, Key::S, true, Command::down},
        {"M in the list", defaults, Key::M, true, Command::music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandForKey(c.keys, c.key, c.listShown), c.command);
        EXPECT_EQ(KeyControls(c.keys).commandFor(c.key, c.listShown), c.command);
    }
}

// The first and last fields answer to accelerate and right, as the W and D case shows.
TEST(DrivingHeld, EachDrivingActionByItsBoundKey)
{
    KeyBindings keys = withKeyBound(defaultKeyBindings(), Action::accelerate, Key::W);
    keys = withKeyBound(keys, Action::right, Key::D);
    // Builds the predicate from a set: a key counts as held when the set contains it.
    const auto held = [&](std::set<Key> pressed) {
        return drivingHeld(keys, [&](Key key) { return pressed.count(key) > 0; });
    };
    EXPECT_EQ(held({Key::W, Key::D}), (DrivingHeld{true, false, false, true}));
    // Up and Right lost their actions to W and D, so holding them drives nothing, while Down and
    // Left below still work by default.
    EXPECT_EQ(held({Key::Up, Key::Right}), DrivingHeld{});
    EXPECT_EQ(held({Key::Down, Key::Left}), (DrivingHeld{false, true, true, false}));
    EXPECT_EQ(KeyControls(keys).held(false), DrivingHeld{}) << "without the focus nothing is held";
}

} // namespace
