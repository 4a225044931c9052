#pragma once

#include "circuit.hpp"
#include "settings.hpp"
#include "settings_store.hpp"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

// The first circuit of the list with this name, as its file gives it; none when no circuit has it.
[[nodiscard]] std::optional<std::size_t> circuitNamed(const std::vector<Circuit>& circuits, const std::string& name);

// What the player chose, from one start to the next: the settings file read once as the game
// starts, each problem told then, and written when a setting changes, once per change. The
// features own what they show and do; the game hands their choices here after each command.
class PlayerSettings {
public:
    // The file at settingsPath(), its messages on standard error.
    PlayerSettings();
    // The file at the path, its messages and every later one on the stream.
    PlayerSettings(std::string path, std::ostream& messages);

    [[nodiscard]] const Settings& current() const { return settings; }
    [[nodiscard]] const std::string& path() const { return store.path(); }

    // The circuit to race from the start: the remembered one among these, or the first, the built-in
    // one, with a line told when the remembered one is no longer there.
    [[nodiscard]] std::size_t startCircuit(const std::vector<Circuit>& circuits) const;

    // The circuit to keep in the settings while this one is raced: its name, but for the built-in one
    // raced in place of a remembered circuit that is not there, which stays remembered, so that it is
    // raced again once it is back, until the player chooses another.
    [[nodiscard]] std::string circuitToKeep(const std::vector<Circuit>& circuits, std::size_t inUse) const;

    // The settings as the game holds them now, saved when they differ from those last remembered.
    void remember(const Settings& now);

private:
    SettingsStore store;
    std::ostream* messages;
    Settings settings;
};

} // namespace tolvenkix
