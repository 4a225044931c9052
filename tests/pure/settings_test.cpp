/*
 * Checks the text form of the settings in both directions: readSettings turns text into settings
 * and a list of problems, and settingsText turns settings back into text. The reader's tests
 * compare three results for each text: whether it counts as a settings file, the problems with
 * their places, and the settings that come out. Expected settings are built from the defaults by
 * small helpers that change one action at a time. The last test pins the written text exactly,
 * then feeds written text back to the reader and expects the same settings without a problem.
 */
#include "settings.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tolvenkix {

// A failed comparison shows the settings as the file would hold them.
void PrintTo(const Settings& settings, std::ostream* out)
{
    *out << "\n" << settingsText(settings);
}

} // namespace tolvenkix

namespace {

using namespace tolvenkix;
using Key = sf::Keyboard::Key;

const std::string formatLine = std::string(settingsFormatLine) + "\n";

// The problems as the game tells them, one "LINE:COLUMN: message" a line.
std::string problemsOf(const SettingsReading& reading)
{
    std::string lines;
    // With an empty path a problem's line starts with the colon that would follow the path, and
    // substr(1) drops it, leaving "2:1: ...". The problems keep their order, so the comparison
    // checks that too, and an empty result means there were none.
    for (const SettingsProblem& problem : reading.problems)
        lines += problemLine("", problem).substr(1) + "\n";
    return lines;
}

// Sets this one action's key and nothing else. It does not swap as withKeyBound does, so a case
// that expects an exchange has to change both actions itself.
Settings withKey(Settings settings, Action action, Key key)
{
    // The action's enumerator value is its index in the table, here and for the pad inputs below.
    settings.keys.keys[static_cast<std::size_t>(action)] = key;
    return settings;
}

// Replaces the action's whole list of inputs rather than adding to it; an empty list is what
// "none" gives. Other actions that hold the same input keep it, so a case that expects them to
// lose it must say so.
Settings withPad(Settings settings, Action action, std::vector<PadInput> inputs)
{
    settings.pad.inputs[static_cast<std::size_t>(action)] = std::move(inputs);
    return settings;
}

// A line that cannot be used is dropped whole and leaves its setting as it was, while the lines
// after it are still read. A key or pad input taken from an action that the file has not set is no
// problem, but one that an earlier line gave to another action is.
TEST(SettingsReader, UsesEachGoodLineAndTellsEachLineItCannotUse)
{
    const Settings defaults;
    Settings musicOff;
    musicOff.musicOn = false;
    Settings hidden;
    hidden.ghost = GhostChoice::hidden;
    Settings driver;
    driver.ghost = GhostChoice::driver;
    Settings fullscreen;
    fullscreen.fullscreen = true;
    Settings oval;
    oval.circuit = "Long Oval";
    // None of W, A, S and D is another action's default key, so no exchange takes place and the
    // other actions stay as they are.
    const Settings wasd = withKey(
        withKey(withKey(withKey(defaults, Action::accelerate, Key::W), Action::brake, Key::S), Action::left, Key::A),
        Action::right, Key::D);
    struct Case {
        const char* name;
        // The text after the format line, which the loop puts in front.
        std::string lines;
        // What must come out of the whole text, including cases with problems, where the good
        // lines still count.
        Settings settings;
        // Each problem as "LINE:COLUMN: message" with a line feed, in order; empty when every line
        // is usable.
        std::string problems;
    };
    // Columns count from 1 and point at the part at fault. In "pad accelerate: button 0, button
    // 32" the name and blank take 16 characters and "button 0, " takes 10, so the bad input is at
    // column 27. In "pad music: button 4, button 3" the clash is at column 22, and button 4 is
    // dropped with it. Of two good lines for one setting the first wins, but a bad line does not
    // count as the first: "music: of" leaves "music: off" free to apply.
    const Case cases[] = {
        {"nothing but the first line", "", defaults, ""},
        {"music off", "music: off\n", musicOff, ""},
        {"music in any case, blanks around", "  music\t:  OFF \n", musicOff, ""},
        {"ghost hidden", "ghost: hidden\n", hidden, ""},
        {"the driver's ghost", "ghost: Driver\n", driver, ""},
        {"fullscreen on", "fullscreen: on\n", fullscreen, ""},
        {"a circuit by its name", "circuit: Long Oval  \n", oval, ""},
        {"blank lines passed over", "\n   \nmusic: off\n\n", musicOff, ""},
        {"keys in any case", "key accelerate: w\nkey brake: S\nkey left: a\nkey   right : D\n", wasd, ""},
        {"a pad button", "pad pause: button 9\n", withPad(defaults, Action::pause, {PadInput::buttonNumber(9)}), ""},
        {"pad inputs in any case, several", "pad accelerate: Button 2,AXIS y- , axis povy-\n",
         withPad(defaults, Action::accelerate,
                 {PadInput::buttonNumber(2), PadInput::axisHalf(sf::Joystick::Y, false),
                  PadInput::axisHalf(sf::Joystick::PovY, false)}),
         ""},
        {"no pad input", "pad brake: none\n", withPad(defaults, Action::brake, {}), ""},
        // A key a line takes from an action the file leaves alone goes to it in exchange, as in the game.
        {"a default key taken swaps", "key ghost: C\n",
         withKey(withKey(defaults, Action::ghost, Key::C), Action::nextCircuit, Key::G), ""},
        {"a pad input taken leaves the other action's", "pad pause: button 0\n",
         withPad(withPad(defaults, Action::pause, {PadInput::buttonNumber(0)}), Action::accelerate,
                 {PadInput::axisHalf(sf::Joystick::Z, true), PadInput::axisHalf(sf::Joystick::R, true)}),
         ""},

        {"not a key: value line", "music off\n", defaults, "2:1: this line is not a \"key: value\" line\n"},
        {"an unknown setting", "  volume: 3\nmusic: off\n", musicOff,
         "2:3: the setting \"volume\" is unknown; the settings are music, ghost, fullscreen, circuit, \"key "
         "ACTION\" and \"pad ACTION\"\n"},
        {"a comment is no setting", "# keys\n", defaults, "2:1: this line is not a \"key: value\" line\n"},
        {"an unknown action", "key jump: Space\n", defaults,
         "2:5: the action \"jump\" is unknown; the actions are accelerate, brake, left, right, new-race, "
         "race-again, pause, music, fullscreen, next-circuit, ghost and list\n"},
        {"a pad line's unknown action", "pad  steer: axis X+\n", defaults,
         "2:6: the action \"steer\" is unknown; the actions are accelerate, brake, left, right, new-race, "
         "race-again, pause, music, fullscreen, next-circuit, ghost and list\n"},
        {"an unknown key name", "key accelerate: Arrow\n", defaults,
         "2:17: \"Arrow\" is not a key name; the names are SFML's, such as W, Num1, Space, LShift, Up or F1 (see "
         "tolvenkix(6))\n"},
        {"Esc is never bound", "key pause: escape\n", defaults,
         "2:12: Esc cannot be bound: it always pauses and backs out of a screen; choose another key\n"},
        {"a key given two actions", "key accelerate: W\nkey brake: w\n", withKey(defaults, Action::accelerate, Key::W),
         "3:12: the key W is already bound to accelerate on line 2; choose another key\n"},
        {"a setting given twice", "music: off\nmusic: on\n", musicOff,
         "3:1: the setting music is given twice, first on line 2; remove one\n"},
        {"a key line given twice", "key list: L\nkey list: K\n", withKey(defaults, Action::list, Key::L),
         "3:1: the setting key list is given twice, first on line 2; remove one\n"},
        {"a bad on or off", "fullscreen: yes\n", defaults, "2:13: fullscreen must be on or off\n"},
        {"a bad ghost", "ghost: faint\n", defaults, "2:8: ghost must be shown, driver or hidden\n"},
        {"a bad circuit name", "circuit:\n", defaults,
         "2:9: the circuit must be a circuit's name as its file gives it, 1 to 40 printable ASCII characters\n"},
        {"a pad input that does not parse", "pad accelerate: button 0, button 32\n", defaults,
         "2:27: \"button 32\" is not a pad input; write \"button N\" (N from 0 to 31), \"axis NAME+\" or \"axis "
         "NAME-\" (NAME one of X, Y, Z, R, U, V, PovX, PovY), several separated by commas, or \"none\"\n"},
        {"an axis without its half", "pad left: axis X\n", defaults,
         "2:11: \"axis X\" is not a pad input; write \"button N\" (N from 0 to 31), \"axis NAME+\" or \"axis "
         "NAME-\" (NAME one of X, Y, Z, R, U, V, PovX, PovY), several separated by commas, or \"none\"\n"},
        {"an axis for an action of one press", "pad pause: axis PovY+\n", defaults,
         "2:12: pause takes pad buttons only, as in \"pad pause: button 7\"\n"},
        {"a pad input given two actions", "pad pause: button 3\npad music: button 4, button 3\n",
         withPad(withPad(defaults, Action::pause, {PadInput::buttonNumber(3)}), Action::music, {}),
         "3:22: button 3 is already bound to pause on line 2; choose another\n"},
        {"a bad line, then a good one for the same", "music: of\nmusic: off\n", musicOff,
         "2:8: music must be on or off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsReading reading = readSettings(formatLine + c.lines);
        // Problems in later lines do not matter here; the good first line alone makes the text a
        // settings file.
        EXPECT_TRUE(reading.isSettingsFile);
        EXPECT_EQ(problemsOf(reading), c.problems);
        EXPECT_EQ(reading.settings, c.settings);
    }
}

TEST(SettingsReader, TakesWhatEditorsSaveAsTheSameSettings)
{
    const std::string plain = formatLine + "music: off\nkey pause: Space\n";
    // Built by hand rather than by reading the plain text, so an error common to all the variants
    // would still show.
    const Settings expected = withKey(
        [] {
            Settings settings;
            settings.musicOn = false;
            return settings;
        }(),
        Action::pause, Key::Space);
    // In order: the plain text, a UTF-8 byte order mark in front, CRLF line ends with no line end
    // after the last line, and blanks or tabs around names, colons and values with mixed line ends
    // and an empty line.
    const std::string variants[] = {
        plain,
        "\xEF\xBB\xBF" + plain,
        "tolvenkix-settings: 1\r\nmusic: off\r\nkey pause: Space",
        " tolvenkix-settings : 1 \n\tmusic:off\t\n\n key pause :\tSpace\r\n",
    };
    for (const std::string& text : variants) {
        SCOPED_TRACE(text);
        const SettingsReading reading = readSettings(text);
        EXPECT_TRUE(reading.isSettingsFile);
        EXPECT_EQ(problemsOf(reading), "");
        EXPECT_EQ(reading.settings, expected);
    }
}

TEST(SettingsReader, ATextWhoseFirstLineIsNotTheFormatIsNoSettingsFile)
{
    struct Case {
        // The whole text, without the format line put in front, since the first line is what these
        // cases vary.
        std::string text;
        std::string problem;
    };
    // Text with nothing but blanks and line ends is told as empty, not as a wrong first line. A
    // format number other than 1 is refused like any foreign text.
    const Case cases[] = {
        {"", "1:1: the file is empty\n"},
        {" \n\r\n", "1:1: the file is empty\n"},
        {"music: off\n", "1:1: the first line must be \"tolvenkix-settings: 1\"\n"},
        {"tolvenkix-settings: 2\nmusic: off\n", "1:1: the first line must be \"tolvenkix-settings: 1\"\n"},
        {"\x89PNG\r\n\x1a\n", "1:1: the first line must be \"tolvenkix-settings: 1\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsReading reading = readSettings(c.text);
        EXPECT_FALSE(reading.isSettingsFile);
        EXPECT_EQ(problemsOf(reading), c.problem);
        // Nothing is taken from a refused text: "music: off" stands in two of the cases, and music
        // must still be on.
        EXPECT_EQ(reading.settings, Settings());
    }
}

TEST(SettingsWriter, WritesEverySettingInOneOrderAndReadsBackTheSame)
{
    // The literal text pins the order, the spelling of each name and the defaults together, so a
    // change to a default or a new setting has to be made here too. An action without pad inputs
    // is written as "none" rather than left out.
    EXPECT_EQ(settingsText(Settings()), "tolvenkix-settings: 1\n"
                                        "music: on\n"
                                        "ghost: shown\n"
                                        "fullscreen: off\n"
                                        "circuit: Home circuit\n"
                                        "key accelerate: Up\n"
                                        "key brake: Down\n"
                                        "key left: Left\n"
                                        "key right: Right\n"
                                        "key new-race: R\n"
                                        "key race-again: Enter\n"
                                        "key pause: P\n"
                                        "key music: M\n"
                                        "key fullscreen: F11\n"
                                        "key next-circuit: C\n"
                                        "key ghost: G\n"
                                        "key list: Tab\n"
                                        "pad accelerate: button 0, axis Z+, axis R+\n"
                                        "pad brake: button 1\n"
                                        "pad left: axis X-, axis PovX-\n"
                                        "pad right: axis X+, axis PovX+\n"
                                        "pad new-race: button 6\n"
                                        "pad race-again: none\n"
                                        "pad pause: button 7\n"
                                        "pad music: none\n"
                                        "pad fullscreen: none\n"
                                        "pad next-circuit: none\n"
                                        "pad ghost: none\n"
                                        "pad list: none\n");

    // Moves each kind of setting off its default, so a value that the writer or the reader lost
    // would come back as the default and fail the comparison.
    Settings changed;
    changed.musicOn = false;
    changed.ghost = GhostChoice::hidden;
    changed.fullscreen = true;
    changed.circuit = "Hairpin Valley";
    // Swapped in the game: each key in the other's default place.
    changed.keys = withKeyBound(withKeyBound(changed.keys, Action::accelerate, Key::Down), Action::list, Key::Numpad0);
    // Brake gives up button 1, its default, before race-again takes it, since the reader refuses
    // an input given to two actions. Button 31 is the highest number the reader takes, and brake's
    // empty list must come back from "none" as empty.
    changed = withPad(withPad(changed, Action::brake, {}), Action::raceAgain,
                      {PadInput::buttonNumber(1), PadInput::buttonNumber(31)});
    changed = withPad(changed, Action::left, {PadInput::axisHalf(sf::Joystick::U, true)});
    for (const Settings& settings : {Settings(), changed}) {
        const SettingsReading reading = readSettings(settingsText(settings));
        EXPECT_EQ(problemsOf(reading), "");
        EXPECT_EQ(reading.settings, settings) << settingsText(settings);
    }
}

} // namespace
