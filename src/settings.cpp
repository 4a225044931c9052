#include "settings.hpp"

#include "text_lines.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace tolvenkix {
namespace {

using Key = sf::Keyboard::Key;

constexpr std::string_view formatKey = "tolvenkix-settings";
constexpr std::string_view formatVersion = "1";
constexpr std::string_view keyWord = "key";
constexpr std::string_view padWord = "pad";
constexpr std::string_view noPadInput = "none";
constexpr char padInputSeparator = ',';

// Each name as settings.txt writes it, in the order of GhostChoice.
const char* const ghostChoiceNames[] = {"shown", "driver", "hidden"};

const char* const plainSettings[] = {"music", "ghost", "fullscreen", "circuit"};

std::optional<bool> onOrOff(std::string_view value)
{
    const std::string lower = lowerCase(value);
    if (lower == "on")
        return true;
    if (lower == "off")
        return false;
    return std::nullopt;
}

std::optional<GhostChoice> ghostChoiceNamed(std::string_view value)
{
    const std::string lower = lowerCase(value);
    for (std::size_t i = 0; i < std::size(ghostChoiceNames); ++i)
        if (lower == ghostChoiceNames[i])
            return static_cast<GhostChoice>(i);
    return std::nullopt;
}

std::string ghostChoices()
{
    std::string names;
    for (std::size_t i = 0; i < std::size(ghostChoiceNames); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(ghostChoiceNames) ? " or " : ", ") + ghostChoiceNames[i];
    return names;
}

std::size_t indexOf(Action action)
{
    return static_cast<std::size_t>(action);
}

// A usable key line: the action and its key, and where the line is.
struct KeyLine {
    Action action;
    Key key;
    std::size_t line;
};

// A usable pad line: the action and its inputs, and where the line is.
struct PadLine {
    Action action;
    std::vector<PadInput> inputs;
    std::size_t line;
};

// An input of a pad line and the column it begins at.
struct PlacedInput {
    std::string_view text;
    std::size_t column;
};

std::vector<PlacedInput> padInputsOf(std::string_view value, std::size_t valueColumn)
{
    std::vector<PlacedInput> inputs;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = std::min(value.find(padInputSeparator, begin), value.size());
        const std::string_view piece = value.substr(begin, end - begin);
        inputs.push_back({trimmed(piece), valueColumn + begin + leadingBlanks(piece)});
        if (end == value.size())
            return inputs;
        begin = end + 1;
    }
}

// The file's keys over the defaults. An action the file gives no key keeps its default, unless a
// line gave that key to another action: then it takes that action's default key in exchange, as a
// key bound in the game swaps. Lines give distinct keys, so there are always enough to go round.
KeyBindings keysFrom(const std::vector<KeyLine>& lines)
{
    const KeyBindings defaults = defaultKeyBindings();
    std::array<std::optional<Key>, actionCount> given{};
    for (const KeyLine& line : lines)
        given[indexOf(line.action)] = line.key;
    const auto isGiven = [&](Key key) {
        return std::any_of(lines.begin(), lines.end(), [&](const KeyLine& line) { return line.key == key; });
    };
    std::vector<Key> freed;
    for (const Action action : allActions)
        if (given[indexOf(action)] && !isGiven(defaults.keyFor(action)))
            freed.push_back(defaults.keyFor(action));
    KeyBindings keys = defaults;
    std::size_t nextFreed = 0;
    for (const Action action : allActions) {
        if (given[indexOf(action)])
            keys.keys[indexOf(action)] = *given[indexOf(action)];
        else if (isGiven(defaults.keyFor(action)) && nextFreed < freed.size())
            keys.keys[indexOf(action)] = freed[nextFreed++];
    }
    return keys;
}

// The file's pad inputs over the defaults; an action the file does not give keeps its default
// inputs but those a line gave to another action.
PadBindings padFrom(const std::vector<PadLine>& lines)
{
    PadBindings pad = defaultPadBindings();
    std::vector<PadInput> given;
    for (const PadLine& line : lines)
        given.insert(given.end(), line.inputs.begin(), line.inputs.end());
    for (const Action action : allActions) {
        std::vector<PadInput>& inputs = pad.inputs[indexOf(action)];
        inputs.erase(std::remove_if(inputs.begin(), inputs.end(),
                                    [&](const PadInput& input) {
                                        return std::find(given.begin(), given.end(), input) != given.end();
                                    }),
                     inputs.end());
    }
    for (const PadLine& line : lines)
        pad.inputs[indexOf(line.action)] = line.inputs;
    return pad;
}

// A "key: value" line taken apart, with the columns, from 1, where its parts begin.
struct SettingsEntry {
    std::size_t line;
    std::size_t keyColumn;
    std::string_view keyText;
    // The key's first word: "key" and "pad" are followed by an action.
    std::string_view word;
    std::string_view value;
    std::size_t valueColumn;
};

// The setting a line names, as "music" or "key accelerate", and the action of a key or pad line.
struct NamedSetting {
    std::string name;
    std::optional<Action> action;
};

using Refusal = std::optional<SettingsProblem>;

// The line's parts; none for a blank line, and none, told, for one that is no "key: value" line.
std::optional<SettingsEntry> entryOf(std::string_view text, std::size_t line, std::vector<SettingsProblem>& problems)
{
    const KeyValueLine parts = keyValueOf(text);
    if (parts.kind == KeyValueLine::blank)
        return std::nullopt;
    if (parts.kind == KeyValueLine::noColon) {
        problems.push_back({line, parts.keyColumn, notKeyValueMessage});
        return std::nullopt;
    }
    const auto wordEnd = std::find_if(parts.key.begin(), parts.key.end(), isBlank);
    return SettingsEntry{line,        parts.keyColumn,
                         parts.key,   parts.key.substr(0, static_cast<std::size_t>(wordEnd - parts.key.begin())),
                         parts.value, parts.valueColumn};
}

// The setting the entry names; none, told, for an unknown setting or action.
std::optional<NamedSetting> settingOf(const SettingsEntry& entry, std::vector<SettingsProblem>& problems)
{
    if (entry.word == keyWord || entry.word == padWord) {
        const std::size_t actionBegin = entry.word.size() + leadingBlanks(entry.keyText.substr(entry.word.size()));
        const std::string_view actionText = entry.keyText.substr(actionBegin);
        const std::optional<Action> action = actionNamed(actionText);
        if (!action) {
            problems.push_back(
                {entry.line, entry.keyColumn + actionBegin,
                 "the action \"" + std::string(actionText) + "\" is unknown; the actions are " + actionNames()});
            return std::nullopt;
        }
        return NamedSetting{std::string(entry.word) + " " + actionName(*action), action};
    }
    if (std::find(std::begin(plainSettings), std::end(plainSettings), entry.keyText) == std::end(plainSettings)) {
        problems.push_back({entry.line, entry.keyColumn,
                            "the setting \"" + std::string(entry.keyText) +
                                "\" is unknown; the settings are music, ghost, fullscreen, circuit, \"key ACTION\" "
                                "and \"pad ACTION\""});
        return std::nullopt;
    }
    return NamedSetting{std::string(entry.keyText), std::nullopt};
}

// The file's lines as they are used, one after the other: the plain settings straight into the
// settings, the key and pad lines kept to be laid over the defaults at the end.
class SettingsLines {
public:
    explicit SettingsLines(Settings& settings_) : settings(settings_) {}

    // Uses the line, or says why it is refused; a setting is used from its first usable line only.
    Refusal take(const SettingsEntry& entry, const NamedSetting& setting)
    {
        if (const auto used = usedOn.find(setting.name); used != usedOn.end())
            return SettingsProblem{entry.line, entry.keyColumn,
                                   "the setting " + setting.name + " is given twice, first on line " +
                                       std::to_string(used->second) + "; remove one"};
        const Refusal refusal = !setting.action         ? takePlain(entry, setting.name)
                                : entry.word == keyWord ? takeKey(entry, *setting.action)
                                                        : takePad(entry, *setting.action);
        if (!refusal)
            usedOn.emplace(setting.name, entry.line);
        return refusal;
    }

    // The key and pad lines over the defaults.
    void finish()
    {
        settings.keys = keysFrom(keyLines);
        settings.pad = padFrom(padLines);
    }

private:
    Refusal takePlain(const SettingsEntry& entry, const std::string& name);
    Refusal takeKey(const SettingsEntry& entry, Action action);
    Refusal takePad(const SettingsEntry& entry, Action action);
    // Why this input cannot go on this pad line, if it cannot.
    [[nodiscard]] Refusal padInputRefusal(const PadLine& padLine, const PlacedInput& piece,
                                          const std::optional<PadInput>& input) const;

    Settings& settings;
    std::map<std::string, std::size_t, std::less<>> usedOn;
    std::vector<KeyLine> keyLines;
    std::vector<PadLine> padLines;
};

Refusal SettingsLines::takePlain(const SettingsEntry& entry, const std::string& name)
{
    const auto refuse = [&](const std::string& message) {
        return SettingsProblem{entry.line, entry.valueColumn, message};
    };
    if (name == "music" || name == "fullscreen") {
        const std::optional<bool> on = onOrOff(entry.value);
        if (!on)
            return refuse(name + " must be on or off");
        (name == "music" ? settings.musicOn : settings.fullscreen) = *on;
    } else if (name == "ghost") {
        const std::optional<GhostChoice> choice = ghostChoiceNamed(entry.value);
        if (!choice)
            return refuse("ghost must be " + ghostChoices());
        settings.ghost = *choice;
    } else {
        if (!isCircuitName(entry.value))
            return refuse("the circuit must be a circuit's name as its file gives it, 1 to 40 printable ASCII "
                          "characters");
        settings.circuit = std::string(entry.value);
    }
    return std::nullopt;
}

Refusal SettingsLines::takeKey(const SettingsEntry& entry, Action action)
{
    const auto refuse = [&](const std::string& message) {
        return SettingsProblem{entry.line, entry.valueColumn, message};
    };
    const std::optional<Key> key = keyNamed(entry.value);
    if (!key)
        return refuse("\"" + std::string(entry.value) +
                      "\" is not a key name; the names are SFML's, such as W, Num1, Space, LShift, Up or F1 (see "
                      "tolvenkix(6))");
    if (*key == Key::Escape)
        return refuse("Esc cannot be bound: it always pauses and backs out of a screen; choose another key");
    const auto holder =
        std::find_if(keyLines.begin(), keyLines.end(), [&](const KeyLine& earlier) { return earlier.key == *key; });
    if (holder != keyLines.end())
        return refuse("the key " + keyName(*key) + " is already bound to " + actionName(holder->action) + " on line " +
                      std::to_string(holder->line) + "; choose another key");
    keyLines.push_back({action, *key, entry.line});
    return std::nullopt;
}

Refusal SettingsLines::takePad(const SettingsEntry& entry, Action action)
{
    PadLine padLine{action, {}, entry.line};
    const std::vector<PlacedInput> pieces = padInputsOf(entry.value, entry.valueColumn);
    const bool none = pieces.size() == 1 && lowerCase(pieces.front().text) == noPadInput;
    for (const PlacedInput& piece : none ? std::vector<PlacedInput>() : pieces) {
        const std::optional<PadInput> input = padInputNamed(piece.text);
        if (const Refusal refusal = padInputRefusal(padLine, piece, input))
            return refusal;
        padLine.inputs.push_back(*input);
    }
    padLines.push_back(std::move(padLine));
    return std::nullopt;
}

Refusal SettingsLines::padInputRefusal(const PadLine& padLine, const PlacedInput& piece,
                                       const std::optional<PadInput>& input) const
{
    const auto refuse = [&](const std::string& message) {
        return SettingsProblem{padLine.line, piece.column, message};
    };
    if (!input)
        return refuse("\"" + std::string(piece.text) +
                      "\" is not a pad input; write \"button N\" (N from 0 to 31), \"axis NAME+\" or \"axis NAME-\" "
                      "(NAME one of X, Y, Z, R, U, V, PovX, PovY), several separated by commas, or \"none\"");
    const char* const name = actionName(padLine.action);
    if (input->isAxis && !isDrivingAction(padLine.action))
        return refuse(std::string(name) + " takes pad buttons only, as in \"pad " + name + ": button 7\"");
    const auto holds = [&](const PadLine& other) {
        return std::find(other.inputs.begin(), other.inputs.end(), *input) != other.inputs.end();
    };
    if (holds(padLine))
        return refuse(padInputName(*input) + " is already bound to " + name + " on line " +
                      std::to_string(padLine.line) + "; choose another");
    const auto holder = std::find_if(padLines.begin(), padLines.end(), holds);
    if (holder != padLines.end())
        return refuse(padInputName(*input) + " is already bound to " + actionName(holder->action) + " on line " +
                      std::to_string(holder->line) + "; choose another");
    return std::nullopt;
}

} // namespace

const char* ghostChoiceName(GhostChoice choice)
{
    return ghostChoiceNames[static_cast<std::size_t>(choice)];
}

SettingsReading readSettings(std::string_view text)
{
    SettingsReading reading;
    const std::vector<std::string_view> lines = linesOf(text);
    if (std::optional<std::string> fault = formatLineFault(lines, formatKey, formatVersion, settingsFormatLine)) {
        reading.problems.push_back({1, 1, std::move(*fault)});
        return reading;
    }
    reading.isSettingsFile = true;

    SettingsLines used(reading.settings);
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::optional<SettingsEntry> entry = entryOf(lines[index], index + 1, reading.problems);
        if (!entry)
            continue;
        const std::optional<NamedSetting> setting = settingOf(*entry, reading.problems);
        if (!setting)
            continue;
        if (const Refusal refusal = used.take(*entry, *setting))
            reading.problems.push_back(*refusal);
    }
    used.finish();
    return reading;
}

std::string settingsText(const Settings& settings)
{
    std::string text = std::string(settingsFormatLine) + "\n";
    text += std::string("music: ") + (settings.musicOn ? "on" : "off") + "\n";
    text += std::string("ghost: ") + ghostChoiceName(settings.ghost) + "\n";
    text += std::string("fullscreen: ") + (settings.fullscreen ? "on" : "off") + "\n";
    text += "circuit: " + settings.circuit + "\n";
    for (const Action action : allActions) {
        const std::string key = keyName(settings.keys.keyFor(action));
        if (!key.empty())
            text += std::string(keyWord) + " " + actionName(action) + ": " + key + "\n";
    }
    for (const Action action : allActions) {
        std::string inputs;
        for (const PadInput& input : settings.pad.inputsFor(action))
            inputs += (inputs.empty() ? "" : ", ") + padInputName(input);
        text += std::string(padWord) + " " + actionName(action) + ": " +
                (inputs.empty() ? std::string(noPadInput) : inputs) + "\n";
    }
    return text;
}

} // namespace tolvenkix
