#pragma once

#include "settings.hpp"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tolvenkix {

// A settings file takes well under 1 KB as written; this leaves room for one edited by hand.
inline constexpr std::uintmax_t maxSettingsFileBytes = 16 * 1024;
// Where an installed game keeps its settings, as the launcher gives it; unset, settings.txt in the
// working folder.
inline constexpr const char* settingsPathVariable = "TOLVENKIX_SETTINGS";

// The file the settings are kept in: the variable's value when it is set and not empty, else
// settingsFileName.
[[nodiscard]] std::string settingsPathFrom(const char* variableValue);
[[nodiscard]] std::string settingsPath();

// The settings file, read once at start and written at each change; load comes first, as what it
// found decides whether a save keeps the file first. Every message is one line on the stream the
// call is given.
class SettingsStore {
public:
    explicit SettingsStore(std::string path);

    // The file read through the one guarded read: each line that cannot be used told as
    // FILE:LINE:COLUMN: message, the rest used. No file gives the defaults silently; one that is
    // not a regular file, or is larger than maxSettingsFileBytes, or cannot be read gives them with
    // one line, and is never waited on.
    [[nodiscard]] Settings load(std::ostream& messages);

    // Writes the settings through the store policy, unless the file holds them already. A file that
    // is no settings file at all is kept first, byte for byte, as FILE.corrupt; where the file at
    // load was not a regular file, nothing is written while the game runs. False when the settings
    // are not in the file afterwards.
    bool save(const Settings& settings, std::ostream& messages);

    [[nodiscard]] const std::string& path() const { return file; }

private:
    std::string file;
    // The text the file is known to hold, after a load that read it or a save.
    std::optional<std::string> stored;
    bool keepFileFirst = false;
    bool neverWrite = false;
};

} // namespace tolvenkix
