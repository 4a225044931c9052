#pragma once

#include "circuit.hpp"
#include "circuit_choice.hpp"
#include "commands.hpp"
#include "input_mapping.hpp"
#include "pause.hpp"
#include "records.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

// One circuit of the list that Tab shows: its name, its size in characters, the player's best
// lap from its table as it stood when the list opened, and the author's time where it has one.
struct CircuitListRow {
    std::string name;
    std::size_t columns = 0;
    std::size_t rows = 0;
    TableBest best;
    std::optional<std::uint32_t> authorMs;
    // The author's time is being found by the game's driver.
    bool authorBeingFound = false;
};

// Up and Down: the row `step` rows from `choice` among `count`, staying on the first or the last.
[[nodiscard]] std::size_t choiceAfter(std::size_t choice, int step, std::size_t count);

// A picture's size in characters: its longest row and its number of rows.
struct PictureSize {
    std::size_t columns = 0;
    std::size_t rows = 0;
};
[[nodiscard]] PictureSize pictureSize(const std::string& picture);

// Every circuit's row, in the order given, each table read now; one that cannot be read leaves its
// own row without a best.
[[nodiscard]] std::vector<CircuitListRow> readCircuitList(const std::vector<Circuit>& circuits);

// The rows as lines in aligned columns beneath a heading, the chosen one marked:
//   "  CIRCUIT       SIZE      BEST         MEDAL   AUTHOR"
//   "> Home circuit  194 x 33  41.732 s     gold    69.490 s"
// A row without a best says "no best yet", one whose table cannot be read "table unreadable"; the
// medal stands only beside a best, the author's time only where there is one, "finding..." while
// the driver finds it.
[[nodiscard]] std::string circuitListHeading(const std::vector<CircuitListRow>& rows);
[[nodiscard]] std::vector<std::string> circuitListLines(const std::vector<CircuitListRow>& rows, std::size_t choice);

// The list's title with the chosen row's place: "CIRCUITS  2 of 3".
[[nodiscard]] std::string circuitListTitle(std::size_t choice, std::size_t count);

// The rows [first, end) that show when only `capacity` fit: the chosen one near the middle.
struct RowRange {
    std::size_t first = 0;
    std::size_t end = 0;
};
[[nodiscard]] RowRange circuitListInView(std::size_t count, std::size_t choice, std::size_t capacity);

// Where the list draws, from the view's top-left corner: the title, then the rows a step apart.
inline constexpr float circuitListMarginX = 30.0f;
inline constexpr float circuitListTitleY = 20.0f;
inline constexpr unsigned circuitListTitleCharacterSize = 28;
inline constexpr unsigned circuitListCharacterSize = 16;
inline constexpr float circuitListFirstRowY = 96.0f;
inline constexpr float circuitListRowSpacing = 24.0f;

// A line of the game's keys at the foot of the list, naming the keys as bound, and the actions
// whose keys Enter on it binds anew, one key each in their order; none for the line that puts every
// key back as the game comes.
struct KeyLine {
    std::string text;
    std::vector<Action> actions;
};
inline constexpr const char* putKeysBackLine = "Put every key back as the game comes";
// The game's keys, one short line each, then the line that puts them back: the one place that lists them.
[[nodiscard]] std::vector<KeyLine> gameKeyLines(const KeyBindings& keys);
// A foot line as the list draws it: as it is; chosen, marked and with what Enter does; waiting for
// the new key of one of its actions, asking for that key.
[[nodiscard]] std::string keyLineShown(const KeyLine& line, bool chosen, std::optional<Action> waitingFor);

// The list of the circuits that Tab shows over the race: every circuit's row with its table read
// as the list opens, then the game's keys; the row or key line chosen, and whether opening it
// paused the race, so that closing it lets only such a race go on. A key line chosen binds its keys
// anew. A new race starts with a fresh, closed one.
class CircuitList {
public:
    // What a command did to the list: whether the list took it (the game then leaves it alone),
    // the circuit to race when Enter chose one, and whether Enter put every key back.
    struct Outcome {
        bool taken = false;
        std::optional<std::size_t> raceOn;
        bool keysPutBack = false;
    };

    // Tab opens the list. While it shows: Up and Down choose, past the circuits among the key
    // lines; Enter races the chosen circuit, waits for the new keys of a key line, or puts every
    // key back; Tab and Esc go back to the race as it was; R, C and P do nothing, as they would
    // change the race under the list. While a key line waits, Esc cancels and the list's other
    // commands do nothing. Every other command is left to the game.
    Outcome handleCommand(Command command, const Circuits& circuits, RacePause& pause, sf::Time clockReading,
                          bool racing);

    // Whether a key line, Enter pressed on it, waits for its new keys.
    [[nodiscard]] bool isWaitingForKey() const { return waitingStep.has_value(); }
    // While a key line waits, the key press itself, before it means anything: Esc cancels, and any
    // other key is the new key of the line's next action, taken from an action that had it in
    // exchange. The bindings with the line's keys bound, once the last of them is pressed.
    std::optional<KeyBindings> takeKey(sf::Keyboard::Key key, const KeyBindings& bindings);
    // The authors' times as the circuits have them now, while the list shows: one found meanwhile.
    void refreshAuthors(const Circuits& circuits);

    [[nodiscard]] bool isShown() const { return shown; }
    // The chosen row: a circuit's, or past them a line of the keys.
    [[nodiscard]] std::size_t choice() const { return chosen; }
    [[nodiscard]] const std::vector<CircuitListRow>& rows() const { return rowsRead; }
    // The texts the last drawing drew: the title, the heading, the rows in view and the keys.
    [[nodiscard]] const std::vector<sf::Text>& drawnTexts() const { return texts; }

    // While it shows: a dark panel filling the view, the title, the rows in view with the chosen one
    // marked, and the game's keys as bound.
    void draw(sf::RenderTarget& target, const sf::Font& font, const KeyBindings& keys);

    // The same state: shown or not, the choice, a key line waiting, the rows read and the texts drawn.
    [[nodiscard]] bool operator==(const CircuitList& other) const;

private:
    void open(const Circuits& circuits, RacePause& pause, sf::Time clockReading, bool racing);
    void close(RacePause& pause, sf::Time clockReading, bool racing);
    // Enter on the chosen row.
    Outcome confirm();

    bool shown = false;
    bool pausedRace = false;
    std::size_t chosen = 0;
    // While the chosen key line waits: how many of its actions have their new key, and the bindings
    // with those keys bound.
    std::optional<std::size_t> waitingStep;
    KeyBindings pending;
    std::vector<CircuitListRow> rowsRead;
    std::vector<sf::Text> texts;
};

} // namespace tolvenkix
