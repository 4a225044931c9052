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

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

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

} // namespace

const char* ghostChoiceName(GhostChoice choice)
{
    return ghostChoiceNames[static_cast<std::size_t>(choice)];
}

SettingsReading readSettings(std::string_view text)
{
    SettingsReading reading;
    const auto problem = [&](std::size_t line, std::size_t column, std::string message) {
        reading.problems.push_back(SettingsProblem{line, column, std::move(message)});
    };
    // Editors show no byte-order mark, so columns on the first line are counted without it.
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    const std::vector<std::string_view> lines = linesOf(text);
    if (std::all_of(lines.begin(), lines.end(), [](std::string_view line) { return trimmed(line).empty(); })) {
        problem(1, 1, "the file is empty");
        return reading;
    }
    const std::string_view first = lines.front();
    const std::size_t firstColon = first.find(':');
    if (firstColon == std::string_view::npos || trimmed(first.substr(0, firstColon)) != formatKey ||
        trimmed(first.substr(firstColon + 1)) != formatVersion) {
        problem(1, 1, std::string("the first line must be \"") + settingsFormatLine + "\"");
        return reading;
    }
    reading.isSettingsFile = true;

    Settings& settings = reading.settings;
    // The line each setting was used from; a setting given again later is refused.
    std::map<std::string, std::size_t, std::less<>> usedOn;
    std::vector<KeyLine> keyLines;
    std::vector<PadLine> padLines;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string_view entry = lines[index];
        const std::size_t keyBegin = leadingBlanks(entry);
        if (keyBegin == entry.size())
            continue;
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            problem(line, keyBegin + 1, "this line is not a \"key: value\" line");
            continue;
        }
        const std::string_view keyText = withoutTrailingBlanks(entry.substr(keyBegin, colon - keyBegin));
        const std::size_t valueBegin = colon + 1 + leadingBlanks(entry.substr(colon + 1));
        const std::string_view value = withoutTrailingBlanks(entry.substr(valueBegin));
        const std::size_t valueColumn = valueBegin + 1;

        const std::size_t wordEnd =
            static_cast<std::size_t>(std::find_if(keyText.begin(), keyText.end(), isBlank) - keyText.begin());
        const std::string_view word = keyText.substr(0, wordEnd);
        std::optional<Action> action;
        std::string setting(keyText);
        if (word == keyWord || word == padWord) {
            const std::size_t actionBegin = wordEnd + leadingBlanks(keyText.substr(wordEnd));
            const std::string_view actionText = keyText.substr(actionBegin);
            action = actionNamed(actionText);
            if (!action) {
                problem(line, keyBegin + actionBegin + 1,
                        "the action \"" + std::string(actionText) + "\" is unknown; the actions are " + actionNames());
                continue;
            }
            setting = std::string(word) + " " + actionName(*action);
        } else if (std::find(std::begin(plainSettings), std::end(plainSettings), keyText) == std::end(plainSettings)) {
            problem(line, keyBegin + 1,
                    "the setting \"" + setting +
                        "\" is unknown; the settings are music, ghost, fullscreen, circuit, \"key ACTION\" and "
                        "\"pad ACTION\"");
            continue;
        }
        if (const auto used = usedOn.find(setting); used != usedOn.end()) {
            problem(line, keyBegin + 1,
                    "the setting " + setting + " is given twice, first on line " + std::to_string(used->second) +
                        "; remove one");
            continue;
        }

        if (setting == "music" || setting == "fullscreen") {
            const std::optional<bool> on = onOrOff(value);
            if (!on) {
                problem(line, valueColumn, setting + " must be on or off");
                continue;
            }
            (setting == "music" ? settings.musicOn : settings.fullscreen) = *on;
        } else if (setting == "ghost") {
            const std::optional<GhostChoice> choice = ghostChoiceNamed(value);
            if (!choice) {
                problem(line, valueColumn, "ghost must be " + ghostChoices());
                continue;
            }
            settings.ghost = *choice;
        } else if (setting == "circuit") {
            if (value.empty() || value.size() > circuitNameMaxLength ||
                !std::all_of(value.begin(), value.end(), isPrintableAscii)) {
                problem(line, valueColumn,
                        "the circuit must be a circuit's name as its file gives it, 1 to 40 printable ASCII "
                        "characters");
                continue;
            }
            settings.circuit = std::string(value);
        } else if (word == keyWord) {
            const std::optional<Key> key = keyNamed(value);
            if (!key) {
                problem(line, valueColumn,
                        "\"" + std::string(value) +
                            "\" is not a key name; the names are SFML's, such as W, Num1, Space, LShift, Up or F1 "
                            "(see tolvenkix(6))");
                continue;
            }
            if (*key == Key::Escape) {
                problem(line, valueColumn,
                        "Esc cannot be bound: it always pauses and backs out of a screen; choose another key");
                continue;
            }
            const auto holder = std::find_if(keyLines.begin(), keyLines.end(),
                                             [&](const KeyLine& earlier) { return earlier.key == *key; });
            if (holder != keyLines.end()) {
                problem(line, valueColumn,
                        "the key " + keyName(*key) + " is already bound to " + actionName(holder->action) +
                            " on line " + std::to_string(holder->line) + "; choose another key");
                continue;
            }
            keyLines.push_back({*action, *key, line});
        } else {
            PadLine padLine{*action, {}, line};
            std::optional<SettingsProblem> refusal;
            const std::vector<PlacedInput> pieces = padInputsOf(value, valueColumn);
            const bool none = pieces.size() == 1 && lowerCase(pieces.front().text) == noPadInput;
            for (const PlacedInput& piece : none ? std::vector<PlacedInput>() : pieces) {
                const std::optional<PadInput> input = padInputNamed(piece.text);
                if (!input) {
                    refusal = SettingsProblem{
                        line, piece.column,
                        "\"" + std::string(piece.text) +
                            "\" is not a pad input; write \"button N\" (N from 0 to 31), \"axis NAME+\" or \"axis "
                            "NAME-\" (NAME one of X, Y, Z, R, U, V, PovX, PovY), several separated by commas, or "
                            "\"none\""};
                    break;
                }
                if (input->isAxis && !isDrivingAction(*action)) {
                    refusal =
                        SettingsProblem{line, piece.column,
                                        std::string(actionName(*action)) + " takes pad buttons only, as in \"pad " +
                                            actionName(*action) + ": button 7\""};
                    break;
                }
                const auto holder = std::find_if(padLines.begin(), padLines.end(), [&](const PadLine& earlier) {
                    return std::find(earlier.inputs.begin(), earlier.inputs.end(), *input) != earlier.inputs.end();
                });
                const bool inThisLine =
                    std::find(padLine.inputs.begin(), padLine.inputs.end(), *input) != padLine.inputs.end();
                if (holder != padLines.end() || inThisLine) {
                    const Action other = inThisLine ? *action : holder->action;
                    refusal = SettingsProblem{line, piece.column,
                                              padInputName(*input) + " is already bound to " + actionName(other) +
                                                  " on line " + std::to_string(inThisLine ? line : holder->line) +
                                                  "; choose another"};
                    break;
                }
                padLine.inputs.push_back(*input);
            }
            if (refusal) {
                reading.problems.push_back(*refusal);
                continue;
            }
            padLines.push_back(std::move(padLine));
        }
        usedOn.emplace(setting, line);
    }
    settings.keys = keysFrom(keyLines);
    settings.pad = padFrom(padLines);
    return reading;
}

std::string settingsProblemLine(std::string_view file, const SettingsProblem& problem)
{
    return std::string(file) + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
           problem.message;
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
