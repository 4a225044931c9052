#pragma once

#include "circuit.hpp"
#include "input_mapping.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

inline constexpr const char* settingsFileName = "settings.txt";
inline constexpr const char* settingsFormatLine = "tolvenkix-settings: 1";

// What G chooses for the ghost car: the player's ghost (the driver's where the player has none),
// the driver's ghost, or none shown.
enum class GhostChoice { shown, driver, hidden };
[[nodiscard]] const char* ghostChoiceName(GhostChoice choice);

// What the game remembers from one start to the next; the defaults are the game as it is with no
// settings file.
struct Settings {
    bool musicOn = true;
    GhostChoice ghost = GhostChoice::shown;
    bool fullscreen = false;
    // The name the circuit's file gives it.
    std::string circuit = builtInCircuitName;
    KeyBindings keys = defaultKeyBindings();
    PadBindings pad = defaultPadBindings();

    friend bool operator==(const Settings& a, const Settings& b)
    {
        return a.musicOn == b.musicOn && a.ghost == b.ghost && a.fullscreen == b.fullscreen && a.circuit == b.circuit &&
               a.keys == b.keys && a.pad == b.pad;
    }
    friend bool operator!=(const Settings& a, const Settings& b) { return !(a == b); }
};

// A line of the file that cannot be used and why.
using SettingsProblem = TextProblem;

// The settings a text gives, each line that cannot be used told and passed over, the rest used.
// The text is read as a circuit's header is: a byte-order mark, LF or CRLF, blank lines, blanks
// and tabs around keys and values. A text whose first line is not settingsFormatLine is no settings
// file at all, and gives the defaults.
struct SettingsReading {
    bool isSettingsFile = false;
    Settings settings;
    std::vector<SettingsProblem> problems;
};
[[nodiscard]] SettingsReading readSettings(std::string_view text);

// The whole file for the settings, every setting on a line of its own in one order, which
// readSettings reads back to the same settings.
[[nodiscard]] std::string settingsText(const Settings& settings);

} // namespace tolvenkix
