/*
 * Holds the player's choices in memory beside the store that saves them, and turns the remembered
 * circuit name into a list index and back. Construction loads the settings and startCircuit picks
 * the circuit from them. Later circuitToKeep gives the name that goes into the Settings handed to
 * remember.
 */
#include "player_settings.hpp"

#include <algorithm>
#include <iostream>
#include <utility>

namespace tolvenkix {

std::optional<std::size_t> circuitNamed(const std::vector<Circuit>& circuits, const std::string& name)
{
    const auto found =
        std::find_if(circuits.begin(), circuits.end(), [&](const Circuit& circuit) { return circuit.name == name; });
    if (found == circuits.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - circuits.begin());
}

PlayerSettings::PlayerSettings() : PlayerSettings(settingsPath(), std::cerr) {}

// Members are built in the order the class declares them, so the store exists before settings
// loads through it. The stream is kept by address and must outlive this object.
PlayerSettings::PlayerSettings(std::string path, std::ostream& messages_)
    : store(std::move(path)), messages(&messages_), settings(store.load(messages_))
{
}

std::size_t PlayerSettings::startCircuit(const std::vector<Circuit>& circuits) const
{
    if (const std::optional<std::size_t> remembered = circuitNamed(circuits, settings.circuit))
        return *remembered;
    *messages << "tolvenkix: " << store.path() << ": the circuit \"" << settings.circuit
              << "\" is not there; the game starts on " << builtInCircuitName << std::endl;
    return 0;
}

std::string PlayerSettings::circuitToKeep(const std::vector<Circuit>& circuits, std::size_t inUse) const
{
    // With a remembered name that is missing, index 0 keeps that name while index 2 gives
    // circuits[2].name. The index is not checked against the list.
    if (inUse == 0 && !circuitNamed(circuits, settings.circuit))
        return settings.circuit;
    return circuits[inUse].name;
}

void PlayerSettings::remember(const Settings& now)
{
    if (now == settings)
        return;
    settings = now;
    store.save(settings, *messages);
}

} // namespace tolvenkix
