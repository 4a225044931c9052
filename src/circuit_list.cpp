/*
 * Shows the circuits with their best times and medals above the game's key lines, and handles the
 * choices made there. One index, chosen, runs through the circuit rows, then the key lines, then
 * the line that puts the keys back, so its meaning depends on the number of rows read at opening.
 * Opening reads the score tables and pauses a running race; closing resumes it only if the list
 * paused it. Confirming a key line starts a wait, during which takeKey collects one key per action
 * and the list's own commands do not move the choice.
 */
#include "circuit_list.hpp"

#include "medals.hpp"
#include "overlays.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvenkix {
namespace {

constexpr const char* chosenMark = "> ";
constexpr const char* otherMark = "  ";
constexpr const char* columnGap = "  ";
constexpr const char* noBest = "no best yet";
constexpr const char* unreadableTable = "table unreadable";
constexpr const char* authorBeingFound = "finding...";
// The cells come in the order cellsOf fills them, and the first is as wide as either mark, so the
// columns line up without padding it.
const std::array<std::string, 6> headings = {"  ", "CIRCUIT", "SIZE", "BEST", "MEDAL", "AUTHOR"};

// Opaque, so that the list reads the same over any circuit.
const sf::Color listPanelColor(10, 12, 30);
const sf::Color chosenRowColor(255, 215, 0);
constexpr float listPanelOutline = 2.0f;
constexpr float headingY = 70.0f;
constexpr float keySpacing = 22.0f;
constexpr float keysBottomMargin = 16.0f;

// Each line of the game's keys: its text, where "{N}" stands for the key of its Nth action, and
// its actions.
struct KeyLineForm {
    const char* form;
    std::vector<Action> actions;
};
// The order here is also the order on screen, and takeKey finds a line's actions by the same
// index. A number in a form must be below the count of its actions, or filling it in throws.
const KeyLineForm keyLineForms[] = {
    {"{0}: accelerate; in this list, the circuit above", {Action::accelerate}},
    {"{0}: brake, then reverse; in this list, the one below", {Action::brake}},
    {"{0}/{1}: steer", {Action::left, Action::right}},
    {"{0}: new race", {Action::newRace}},
    {"{0}: race again once the race is over; here, race the chosen circuit", {Action::raceAgain}},
    {"{0}: music on or off", {Action::music}},
    {"{0}/Esc: pause and go on; Esc here: back to the race", {Action::pause}},
    {"{0}: fullscreen or window", {Action::fullscreen}},
    {"{0}: the next circuit", {Action::nextCircuit}},
    {"{0}: your ghost, the driver's ghost or none", {Action::ghost}},
    {"{0}: this list; {0} again: back to the race", {Action::list}},
};
// The key lines and the line that puts the keys back.
constexpr std::size_t keyCount = std::size(keyLineForms) + 1;
constexpr const char* bindHint = "   (Enter: bind anew)";
constexpr const char* putBackHint = "   (Enter)";
// The key lines are laid out upwards from the view's bottom: 12 lines of 22 with a margin of 16
// put the first 280 above it. A further line takes its room from the circuit rows.
constexpr float firstKeyY =
    static_cast<float>(viewHeight) - keysBottomMargin - static_cast<float>(keyCount) * keySpacing;
// The rows that fit between the title and the keys, with a row's room between them and the keys.
constexpr std::size_t rowCapacity =
    static_cast<std::size_t>((firstKeyY - circuitListFirstRowY) / circuitListRowSpacing) - 1;

std::string sizeText(const CircuitListRow& row)
{
    return std::to_string(row.columns) + " x " + std::to_string(row.rows);
}

std::string bestText(const CircuitListRow& row)
{
    // A stored best decides first; without one, an empty problem means there is no best yet, while
    // a problem text means the table could not be read.
    if (row.best.bestPoints)
        return secondsText(lapTimeOfPoints(*row.best.bestPoints));
    return row.best.problem.empty() ? noBest : unreadableTable;
}

std::string medalText(const CircuitListRow& row)
{
    if (!row.best.bestPoints)
        return "";
    const Medal medal =
        row.authorMs ? medalFor(lapTimeOfPoints(*row.best.bestPoints), medalTimes(*row.authorMs)) : Medal::none;
    return medalName(medal);
}

std::string authorText(const CircuitListRow& row)
{
    if (row.authorMs)
        return secondsText(*row.authorMs);
    return row.authorBeingFound ? authorBeingFound : "";
}

// A line's cells, the mark first; the last cell is not padded.
using Cells = std::array<std::string, 6>;

Cells cellsOf(const CircuitListRow& row, bool chosen)
{
    return {chosen ? chosenMark : otherMark, row.name, sizeText(row), bestText(row), medalText(row), authorText(row)};
}

// Each cell padded to its column's width, columns two blanks apart, no blanks at the end.
std::string joined(const Cells& cells, const Cells& widest)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        // The widest cell must be at least as long as this one, or the unsigned difference wraps.
        // A size of "90 x 40" in a column whose widest is "120 x 40" gets one blank and then the
        // gap of two.
        if (i > 0 && i + 1 < cells.size())
            line.append(widest[i].size() - cells[i].size(), ' ').append(columnGap);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

Cells widestCells(const std::vector<CircuitListRow>& rows)
{
    // Starting from the headings keeps a column at least as wide as its title, so one set of
    // widths serves the heading and the rows; the mark's width is the same chosen or not.
    Cells widest = headings;
    for (const CircuitListRow& row : rows) {
        const Cells cells = cellsOf(row, false);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].size() > widest[i].size())
                widest[i] = cells[i];
    }
    return widest;
}

std::string filledIn(const KeyLineForm& line, const KeyBindings& keys)
{
    std::string text;
    for (const char* c = line.form; *c != '\0'; ++c) {
        // The tests stop at the first mismatch, so nothing past the terminating zero is read. For
        // "{1}: steer" the second action's key is added, and c moves on by two here and by one in
        // the loop, to the colon.
        if (c[0] == '{' && c[1] >= '0' && c[1] <= '9' && c[2] == '}') {
            text += keyName(keys.keyFor(line.actions.at(static_cast<std::size_t>(c[1] - '0'))));
            c += 2;
        } else {
            text += *c;
        }
    }
    return text;
}

} // namespace

std::vector<KeyLine> gameKeyLines(const KeyBindings& keys)
{
    std::vector<KeyLine> lines;
    for (const KeyLineForm& line : keyLineForms)
        lines.push_back({filledIn(line, keys), line.actions});
    lines.push_back({putKeysBackLine, {}});
    return lines;
}

std::string keyLineShown(const KeyLine& line, bool chosen, std::optional<Action> waitingFor)
{
    if (waitingFor)
        return std::string(chosenMark) + "Press the new key for " + actionName(*waitingFor) + "; Esc: cancel";
    if (!chosen)
        return line.text;
    return chosenMark + line.text + (line.actions.empty() ? putBackHint : bindHint);
}

std::size_t choiceAfter(std::size_t choice, int step, std::size_t count)
{
    if (count == 0)
        return choice;
    // The move stops at both ends rather than going round: with 5 lines, down from 4 stays at 4
    // and up from 0 stays at 0.
    if (step < 0)
        return choice - std::min(choice, static_cast<std::size_t>(-static_cast<long>(step)));
    return std::min(choice + static_cast<std::size_t>(step), count - 1);
}

PictureSize pictureSize(const std::string& picture)
{
    PictureSize size;
    std::string_view rest(picture);
    while (!rest.empty()) {
        // A last line without a newline counts as a row, and a final newline adds none: "ab\nabcd"
        // and "ab\nabcd\n" both give 4 columns and 2 rows.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        size.columns = std::max(size.columns, end);
        ++size.rows;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return size;
}

std::vector<CircuitListRow> readCircuitList(const std::vector<Circuit>& circuits)
{
    std::vector<CircuitListRow> rows;
    for (const Circuit& circuit : circuits) {
        // The built-in circuit keeps no size of its own; its picture is its size.
        const PictureSize size =
            circuit.builtIn() ? pictureSize(circuit.picture) : PictureSize{circuit.columns, circuit.rows};
        rows.push_back({circuit.name, size.columns, size.rows, readTableBest(circuit.highScoreFile), circuit.authorMs});
    }
    return rows;
}

std::string circuitListHeading(const std::vector<CircuitListRow>& rows)
{
    return joined(headings, widestCells(rows));
}

std::vector<std::string> circuitListLines(const std::vector<CircuitListRow>& rows, std::size_t choice)
{
    const Cells widest = widestCells(rows);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.push_back(joined(cellsOf(rows[i], i == choice), widest));
    return lines;
}

std::string circuitListTitle(std::size_t choice, std::size_t count)
{
    return "CIRCUITS  " + std::to_string(choice + 1) + " of " + std::to_string(count);
}

RowRange circuitListInView(std::size_t count, std::size_t choice, std::size_t capacity)
{
    if (count <= capacity)
        return {0, count};
    // The choice is kept near the middle while the range is held within the list. With 20 rows and
    // room for 7, choice 10 shows indexes 7 to 13 and choice 19 shows 13 to 19, as does a choice
    // down among the key lines.
    const std::size_t first = std::min(choice - std::min(choice, capacity / 2), count - capacity);
    return {first, first + capacity};
}

CircuitList::Outcome CircuitList::handleCommand(Command command, const Circuits& circuits, RacePause& pause,
                                                sf::Time clockReading, bool racing)
{
    if (!shown) {
        if (command != Command::circuitList)
            return {};
        open(circuits, pause, clockReading, racing);
        return {true, std::nullopt};
    }
    if (waitingStep && command == Command::back) {
        waitingStep.reset();
        return {true, std::nullopt};
    }
    const bool ownCommand = command == Command::circuitList || command == Command::back || command == Command::up ||
                            command == Command::down || command == Command::confirm;
    // Moving or closing during a wait would leave takeKey with an index for another line, so these
    // commands are taken without effect.
    if (waitingStep && ownCommand)
        return {true, std::nullopt};
    switch (command) {
    case Command::circuitList:
    case Command::back:
        close(pause, clockReading, racing);
        return {true, std::nullopt};
    case Command::up:
        chosen = choiceAfter(chosen, -1, rowsRead.size() + keyCount);
        return {true, std::nullopt};
    case Command::down:
        chosen = choiceAfter(chosen, 1, rowsRead.size() + keyCount);
        return {true, std::nullopt};
    case Command::confirm:
        return confirm();
    case Command::newRace:
    case Command::nextCircuit:
    case Command::pause:
        return {true, std::nullopt};
    default:
        return {};
    }
}

CircuitList::Outcome CircuitList::confirm()
{
    // As C goes to a circuit: a new race on it, which starts with the list closed.
    if (chosen < rowsRead.size())
        return {true, chosen};
    // With 3 circuits and 12 lines below them, indexes 0 to 2 are circuits, 3 to 13 start a wait
    // and 14 puts the keys back.
    if (chosen + 1 == rowsRead.size() + keyCount)
        return {true, std::nullopt, true};
    waitingStep = 0;
    return {true, std::nullopt};
}

std::optional<KeyBindings> CircuitList::takeKey(sf::Keyboard::Key key, const KeyBindings& bindings)
{
    if (!waitingStep)
        return std::nullopt;
    if (key == sf::Keyboard::Escape) {
        waitingStep.reset();
        return std::nullopt;
    }
    // A key SFML cannot name cannot be written in the settings: the line waits on.
    if (keyName(key).empty())
        return std::nullopt;
    // A wait starts in confirm on a line that has actions, and the choice stays put until it ends,
    // so the index falls within the forms.
    const std::vector<Action>& actions = keyLineForms[chosen - rowsRead.size()].actions;
    // The bindings are copied at the first step and changed only in pending, so Esc after the
    // first of two keys drops both. For steering, the first key goes to left and nothing is
    // returned; the second goes to right and the finished bindings are returned.
    if (*waitingStep == 0)
        pending = bindings;
    pending = withKeyBound(pending, actions[*waitingStep], key);
    if (++*waitingStep < actions.size())
        return std::nullopt;
    waitingStep.reset();
    return pending;
}

void CircuitList::open(const Circuits& circuits, RacePause& pause, sf::Time clockReading, bool racing)
{
    rowsRead = readCircuitList(circuits.all());
    refreshAuthors(circuits);
    chosen = circuits.inUse();
    shown = true;
    // A race paused before stays paused when the list closes; a finished race has nothing to pause.
    pausedRace = racing && !pause.isPaused();
    if (pausedRace)
        pause.toggle(clockReading, racing);
}

void CircuitList::refreshAuthors(const Circuits& circuits)
{
    // Rows and circuits match by index, and the shorter of the two ends the loop, so a circuit
    // added since opening gets no row until the list is opened again. The score tables are not
    // read again.
    for (std::size_t i = 0; i < rowsRead.size() && i < circuits.all().size(); ++i) {
        rowsRead[i].authorMs = circuits.all()[i].authorMs;
        rowsRead[i].authorBeingFound = circuits.isAuthorBeingFound(i);
    }
}

void CircuitList::close(RacePause& pause, sf::Time clockReading, bool racing)
{
    shown = false;
    // The toggle works both ways, so the pause is checked first: a race already resumed by other
    // means would otherwise be paused on closing.
    if (pausedRace && pause.isPaused())
        pause.toggle(clockReading, racing);
    pausedRace = false;
}

void CircuitList::draw(sf::RenderTarget& target, const sf::Font& font, const KeyBindings& keys)
{
    if (!shown)
        return;
    const sf::View& view = target.getView();
    const sf::Vector2f size = view.getSize();
    const sf::Vector2f topLeft = view.getCenter() - size / 2.0f;

    // SFML draws a positive outline outside the shape, so the panel is smaller by the outline on
    // every side and its border ends at the view's edge.
    sf::RectangleShape panel(size - sf::Vector2f(2.0f, 2.0f) * listPanelOutline);
    panel.setPosition(topLeft + sf::Vector2f(listPanelOutline, listPanelOutline));
    panel.setFillColor(listPanelColor);
    panel.setOutlineColor(sf::Color::White);
    panel.setOutlineThickness(listPanelOutline);
    target.draw(panel);

    const std::vector<std::string> lines = circuitListLines(rowsRead, chosen);
    const RowRange inView = circuitListInView(lines.size(), chosen, rowCapacity);
    // drawLine takes the next text at each call, so this count must equal the calls below: title,
    // heading, rows in view and key lines. The texts are kept between frames so that unchanged
    // lines keep their strings.
    texts.resize(2 + (inView.end - inView.first) + keyCount);
    std::size_t next = 0;
    const auto drawLine = [&](const std::string& line, unsigned characterSize, float y, sf::Color color) {
        sf::Text& text = texts[next++];
        if (!showsAscii(text.getString(), line))
            text.setString(line);
        text.setFont(font);
        text.setCharacterSize(characterSize);
        text.setFillColor(color);
        text.setPosition(topLeft + sf::Vector2f(circuitListMarginX, y));
        target.draw(text);
    };
    // Among the key lines, the title keeps the last circuit's place.
    drawLine(circuitListTitle(std::min(chosen, lines.size() - 1), lines.size()), circuitListTitleCharacterSize,
             circuitListTitleY, sf::Color::White);
    drawLine(circuitListHeading(rowsRead), circuitListCharacterSize, headingY, sf::Color::White);
    for (std::size_t i = inView.first; i < inView.end; ++i)
        drawLine(lines[i], circuitListCharacterSize,
                 circuitListFirstRowY + static_cast<float>(i - inView.first) * circuitListRowSpacing,
                 i == chosen ? chosenRowColor : sf::Color::White);
    const std::vector<KeyLine> keyLines = gameKeyLines(keys);
    for (std::size_t i = 0; i < keyCount; ++i) {
        const bool lineChosen = chosen == rowsRead.size() + i;
        const std::optional<Action> waitingFor =
            lineChosen && waitingStep ? std::optional<Action>(keyLines[i].actions[*waitingStep]) : std::nullopt;
        drawLine(keyLineShown(keyLines[i], lineChosen, waitingFor), circuitListCharacterSize,
                 firstKeyY + static_cast<float>(i) * keySpacing, lineChosen ? chosenRowColor : sf::Color::White);
    }
}

bool CircuitList::operator==(const CircuitList& other) const
{
    const auto sameRow = [](const CircuitListRow& a, const CircuitListRow& b) {
        return a.name == b.name && a.columns == b.columns && a.rows == b.rows &&
               a.best.bestPoints == b.best.bestPoints && a.best.problem == b.best.problem && a.authorMs == b.authorMs &&
               a.authorBeingFound == b.authorBeingFound;
    };
    // The pending bindings count only during a wait, since outside one they are left over from an
    // earlier wait. The drawn texts are compared by number alone, not by what they show.
    return shown == other.shown && pausedRace == other.pausedRace && chosen == other.chosen &&
           waitingStep == other.waitingStep && (!waitingStep || pending == other.pending) &&
           std::equal(rowsRead.begin(), rowsRead.end(), other.rowsRead.begin(), other.rowsRead.end(), sameRow) &&
           texts.size() == other.texts.size();
}

} // namespace tolvenkix
