/*
 * Carries the settings between memory and one file, leaving parsing to readSettings and writing to
 * storeFileWhole. What load finds sets two flags and the remembered text, and save goes by all
 * three. Both calls therefore belong on the same object, load first.
 */
#include "settings_store.hpp"

#include "safe_file.hpp"

#include <cstdlib>
#include <ostream>
#include <utility>

namespace tolvenkix {
namespace {

const StoreMessages settingsMessages{"settings", " is not a settings file; it is kept as ",
                                     "it is not a settings file and no copy of it could be kept"};

} // namespace

std::string settingsPathFrom(const char* variableValue)
{
    return variableValue != nullptr && *variableValue != '\0' ? variableValue : settingsFileName;
}

std::string settingsPath()
{
    return settingsPathFrom(std::getenv(settingsPathVariable));
}

SettingsStore::SettingsStore(std::string path) : file(std::move(path)) {}

Settings SettingsStore::load(std::ostream& messages)
{
    const GuardedRead read = readFileGuarded(file, maxSettingsFileBytes);
    if (read.refusal == FileRefusal::missing)
        return {};
    if (!read.read()) {
        // Something else stands there: the player's to mend, never to be replaced by the game.
        neverWrite = read.refusal == FileRefusal::notRegular;
        // Other failures, such as a file over the size limit, still allow saving, but the first
        // save must keep that file.
        keepFileFirst = !neverWrite;
        messages << "tolvenkix: " << file << " is not used" << (neverWrite ? ", and settings are not saved" : "")
                 << ": " << read.reason << "; the defaults are used\n"
                 << std::flush;
        return {};
    }
    SettingsReading reading = readSettings(read.bytes);
    for (const SettingsProblem& problem : reading.problems)
        messages << problemLine(file, problem) << '\n';
    messages << std::flush;
    keepFileFirst = !reading.isSettingsFile;
    // The raw bytes are remembered, so a file laid out differently from settingsText is rewritten
    // at the next save even with no setting changed.
    if (reading.isSettingsFile)
        stored = read.bytes;
    return std::move(reading.settings);
}

bool SettingsStore::save(const Settings& settings, std::ostream& messages)
{
    if (neverWrite)
        return false;
    std::string text = settingsText(settings);
    // With nothing remembered this is never equal, so even defaults get written.
    if (stored == text)
        return true;
    if (!storeFileWhole(file, text, keepFileFirst, settingsMessages, messages))
        return false;
    // Cleared only after success, so a retry still keeps the file.
    keepFileFirst = false;
    stored = std::move(text);
    return true;
}

} // namespace tolvenkix
