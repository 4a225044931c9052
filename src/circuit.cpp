#include "circuit.hpp"

#include "car_tuning.hpp"
#include "fingerprint.hpp"
#include "ghost.hpp"
#include "high_scores.hpp"
#include "race_rules.hpp"
#include "safe_file.hpp"
#include "text_lines.hpp"
#include "track.hpp"
#include "track_map.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <system_error>

namespace tolvenkix {
namespace {

constexpr double pi = 3.141592653589793;
// Numbers in the header never need more digits than this; more would only risk overflow.
constexpr std::size_t maxNumberDigits = 6;
constexpr std::size_t maxAuthorDecimals = 3;
constexpr std::string_view formatKey = "tolvenkix-circuit";
constexpr std::string_view formatVersion = "1";

// A whole number in the header and where it begins in its value, counted from 0.
struct Number {
    std::size_t value = 0;
    // readCircuit adds this to the column of the header value to point at a single mark of the
    // route.
    std::size_t offset = 0;
};

// Whole numbers separated by blanks or tabs, each of one to six digits; nothing else.
std::optional<std::vector<Number>> numbersOf(std::string_view text)
{
    std::vector<Number> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        Number number{0, i};
        std::size_t digits = 0;
        while (i < text.size() && !isBlank(text[i])) {
            // The digit count goes up only for a digit, and the seventh refuses the text before it
            // is added to the value. Leading zeros count as digits, so "0000001" is refused
            // although its value is small.
            if (text[i] < '0' || text[i] > '9' || ++digits > maxNumberDigits)
                return std::nullopt;
            number.value = number.value * 10 + static_cast<std::size_t>(text[i] - '0');
            ++i;
        }
        numbers.push_back(number);
    }
    // A blank text gives an empty list, not a failure. The callers judge the count: cellOf wants
    // exactly two numbers, and the route rule at least three.
    return numbers;
}

// The column comes first, then the row. No upper bound is checked here, because the header is
// parsed before the size of the picture is known.
std::optional<Cell> cellOf(std::string_view text)
{
    const auto numbers = numbersOf(text);
    if (!numbers || numbers->size() != 2)
        return std::nullopt;
    return Cell{(*numbers)[0].value, (*numbers)[1].value};
}

std::optional<Facing> facingOf(std::string_view text)
{
    const std::string lower = lowerCase(text);
    if (lower == "left")
        return Facing::left;
    if (lower == "right")
        return Facing::right;
    if (lower == "up")
        return Facing::up;
    if (lower == "down")
        return Facing::down;
    return std::nullopt;
}

// Seconds as "39", "39.5" or "41.250": up to six digits, up to three decimals, more than zero.
std::optional<std::uint32_t> millisecondsOf(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // "39" and "39." both give empty decimals. The last condition below tells them apart by
    // whether a point was found, and refuses the second.
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digitsOnly = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > maxNumberDigits || !digitsOnly(whole) || !digitsOnly(decimals) ||
        decimals.size() > maxAuthorDecimals || (point != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    std::uint32_t ms = 0;
    for (const char c : whole)
        ms = ms * 10 + static_cast<std::uint32_t>(c - '0');
    // The loop takes three steps whatever was written and fills missing decimals with zeros:
    // "39.5" starts at 39 and goes through 395 and 3950 to 39500.
    for (std::size_t i = 0; i < maxAuthorDecimals; ++i)
        ms = ms * 10 + (i < decimals.size() ? static_cast<std::uint32_t>(decimals[i] - '0') : 0u);
    if (ms == 0)
        return std::nullopt;
    return ms;
}

// What the route rule says and at which mark, or at the route as a whole (`mark` past the end).
struct RouteFault {
    std::string message;
    std::size_t mark = 0;
    // The rule that the route begins and ends in the start's quadrant.
    bool startRule = false;
};

std::optional<RouteFault> routeFault(const std::vector<std::int32_t>& route, std::int32_t startQuadrant)
{
    if (route.size() < routeMinMarks || route.size() > routeMaxMarks)
        return RouteFault{"the route must have 3 to 16 marks", route.size()};
    for (std::size_t i = 0; i < route.size(); ++i)
        if (route[i] < 1 || route[i] > 4)
            return RouteFault{"the route's marks must be quadrants 1 to 4", i};
    if (route.front() != startQuadrant || route.back() != startQuadrant)
        return RouteFault{"the route must begin and end in the start's quadrant, quadrant " +
                              std::to_string(startQuadrant),
                          route.front() != startQuadrant ? 0 : route.size() - 1, true};
    for (std::size_t i = 1; i < route.size(); ++i)
        if (route[i] == route[i - 1])
            return RouteFault{"the route must not name the same quadrant twice in a row", i};
    return std::nullopt;
}

// A new key has to be added here, in the message for unknown keys, and in requiredKeys unless it
// may be left out, as the author's time may.
const char* const headerKeys[] = {"name", "start", "facing", "split", "route", "author"};
const char* const requiredKeys[] = {"name", "start", "facing", "split", "route"};

// The problems in the order they are found; the reading sorts them into the file's order last.
using Problems = std::vector<CircuitProblem>;

void tell(Problems& problems, std::size_t line, std::size_t column, std::string message)
{
    problems.push_back(CircuitProblem{line, column, std::move(message)});
}

// The file's lines, and which of them is the line "---".
struct CircuitLines {
    std::vector<std::string_view> lines;
    std::size_t marker = 0;

    [[nodiscard]] std::size_t markerLine() const { return marker + 1; }
};

// Told where the file grows past the bound, so that the author sees how much is too much.
CircuitProblem tooLargeProblem(std::string_view text)
{
    const std::string_view allowed = text.substr(0, circuitMaxFileBytes);
    const std::size_t lastLineEnd = allowed.rfind('\n');
    const std::size_t column =
        lastLineEnd == std::string_view::npos ? allowed.size() : allowed.size() - lastLineEnd - 1;
    return CircuitProblem{static_cast<std::size_t>(std::count(allowed.begin(), allowed.end(), '\n')) + 1, column + 1,
                          "the file is larger than 64 KB"};
}

// The lines of a file within the bound that begins with the format line and has a marker; otherwise
// nothing, and the one problem that stops the reading.
std::optional<CircuitLines> circuitLinesOf(std::string_view text, Problems& problems)
{
    if (text.size() > circuitMaxFileBytes) {
        problems.push_back(tooLargeProblem(text));
        return std::nullopt;
    }
    CircuitLines file{linesOf(text), 1};
    const std::vector<std::string_view>& lines = file.lines;
    if (std::optional<std::string> fault = formatLineFault(lines, formatKey, formatVersion, circuitFormatLine)) {
        tell(problems, 1, 1, std::move(*fault));
        return std::nullopt;
    }
    // Without the marker the picture would read as header lines; that is the likelier mistake.
    while (file.marker < lines.size() && withoutTrailingBlanks(lines[file.marker]) != circuitPictureMarker)
        ++file.marker;
    if (file.marker == lines.size()) {
        // Told where the header seems to end: the first line that is no header line.
        std::size_t line = 1;
        while (line < lines.size() && (trimmed(lines[line]).empty() || lines[line].find(':') != std::string_view::npos))
            ++line;
        tell(problems, line + 1, 1,
             std::string("there is no line \"") + circuitPictureMarker + "\" before the picture");
        return std::nullopt;
    }
    return file;
}

// A value read from the header, with where it stands in the file.
template <typename Value> struct Given {
    Value value;
    std::size_t line = 0;
    std::size_t column = 0;
};

// A header line's value and where it stands in the file.
using Entry = Given<std::string_view>;

using Header = std::map<std::string, Entry, std::less<>>;

// The "key: value" lines between the first line and the marker, each key as first given.
Header headerOf(const CircuitLines& file, Problems& problems)
{
    Header header;
    for (std::size_t line = 1; line < file.marker; ++line) {
        const KeyValueLine entry = keyValueOf(file.lines[line]);
        if (entry.kind == KeyValueLine::blank)
            continue;
        if (entry.kind == KeyValueLine::noColon) {
            tell(problems, line + 1, entry.keyColumn, notKeyValueMessage);
            continue;
        }
        const std::string key(entry.key);
        if (std::find(std::begin(headerKeys), std::end(headerKeys), key) == std::end(headerKeys)) {
            tell(problems, line + 1, entry.keyColumn,
                 "the key \"" + key + "\" is unknown; the keys are name, start, facing, split, route and author");
            continue;
        }
        const auto [kept, added] = header.emplace(key, Entry{entry.value, line + 1, entry.valueColumn});
        if (!added)
            tell(problems, line + 1, entry.keyColumn,
                 "the key " + key + " is given twice, first on line " + std::to_string(kept->second.line));
    }
    for (const char* key : requiredKeys)
        if (header.find(key) == header.end())
            tell(problems, file.markerLine(), 1, std::string("the key ") + key + " is missing; add it above this line");
    return header;
}

const Entry* entryOf(const Header& header, const char* key)
{
    const auto found = header.find(key);
    return found == header.end() ? nullptr : &found->second;
}

// The start, the split and the route's marks as the header gives them, to be placed on the picture.
struct Placing {
    std::optional<Given<Cell>> start;
    std::optional<Given<Cell>> split;
    std::optional<Given<std::vector<Number>>> route;
};

// The cell a key names, or nothing and the problem `wrong` at its value.
std::optional<Given<Cell>> givenCell(const Header& header, const char* key, const char* wrong, Problems& problems)
{
    const Entry* given = entryOf(header, key);
    if (!given)
        return std::nullopt;
    if (const auto cell = cellOf(given->value))
        return Given<Cell>{*cell, given->line, given->column};
    tell(problems, given->line, given->column, wrong);
    return std::nullopt;
}

// Each header value read on its own: the name, the facing, the route and the author's time into the
// circuit, the cells and the route's marks to be placed on the picture.
Placing readHeaderValues(const Header& header, CircuitFile& circuit, Problems& problems)
{
    Placing placing;
    if (const Entry* name = entryOf(header, "name")) {
        if (!isCircuitName(name->value))
            tell(problems, name->line, name->column, "the name must be 1 to 40 printable ASCII characters");
        circuit.name = std::string(name->value);
    }
    placing.start = givenCell(header, "start", "the start must be a column and a row, as in \"start: 8 1\"", problems);
    if (const Entry* given = entryOf(header, "facing")) {
        if (const auto facing = facingOf(given->value))
            circuit.facing = *facing;
        else
            tell(problems, given->line, given->column, "the facing must be left, right, up or down");
    }
    placing.split = givenCell(header, "split", "the split must be a column and a row, as in \"split: 9 4\"", problems);
    if (const Entry* given = entryOf(header, "route")) {
        if (const auto marks = numbersOf(given->value)) {
            placing.route = Given<std::vector<Number>>{*marks, given->line, given->column};
            for (const Number& mark : *marks)
                circuit.route.push_back(static_cast<std::int32_t>(mark.value));
        } else
            tell(problems, given->line, given->column, "the route must be quadrant numbers separated by blanks");
    }
    if (const Entry* given = entryOf(header, "author"))
        if (!(circuit.authorMs = millisecondsOf(given->value)))
            tell(problems, given->line, given->column,
                 "the author's time must be seconds above 0 with up to three decimals, as in \"author: 39.5\"");
    return placing;
}

// The rows after the marker, padded to the widest; false when the picture is empty or beyond the
// limits, as then no cell can be told to be outside it.
bool readPicture(const CircuitLines& file, CircuitFile& circuit, Problems& problems)
{
    bool fits = true;
    for (std::size_t line = file.marker + 1; line < file.lines.size(); ++line) {
        const std::string_view row = withoutTrailingBlanks(file.lines[line]);
        const auto odd = std::find_if_not(row.begin(), row.end(), isPrintableAscii);
        if (odd != row.end())
            tell(problems, line + 1, static_cast<std::size_t>(odd - row.begin()) + 1,
                 *odd == '\t' ? "a tab in the picture has no width of its own; draw with blanks"
                              : "a character outside printable ASCII in the picture");
        if (row.size() > circuitMaxColumns && circuit.columns <= circuitMaxColumns) {
            tell(problems, line + 1, circuitMaxColumns + 1, "the picture is wider than 300 columns");
            fits = false;
        }
        if (circuit.rows.size() == circuitMaxRows) {
            tell(problems, line + 1, 1, "the picture is taller than 100 rows");
            fits = false;
            break;
        }
        circuit.rows.emplace_back(row);
        circuit.columns = std::max(circuit.columns, row.size());
    }
    if (circuit.columns == 0) {
        tell(problems, file.markerLine() + 1, 1, "the picture is empty");
        fits = false;
    }
    for (std::string& row : circuit.rows)
        row.resize(circuit.columns, ' ');
    return fits;
}

// The start and the split on a picture that fits: a cell outside it is dropped.
void placeStartAndSplit(const CircuitLines& file, const CircuitFile& circuit, Placing& placing, Problems& problems)
{
    const std::string size =
        std::to_string(circuit.columns) + " columns by " + std::to_string(circuit.rows.size()) + " rows";
    const auto inside = [&](Cell cell) { return cell.column < circuit.columns && cell.row < circuit.rows.size(); };
    if (placing.start) {
        const Given<Cell>& start = *placing.start;
        if (!inside(start.value)) {
            tell(problems, start.line, start.column, "the start is outside the picture of " + size);
            placing.start.reset();
        } else if (const char under = circuit.rows[start.value.row][start.value.column]; isWallCharacter(under))
            tell(problems, file.markerLine() + 1 + start.value.row, start.value.column + 1,
                 std::string("the start is on a wall character '") + under + "'");
    }
    if (placing.split && !inside(placing.split->value)) {
        tell(problems, placing.split->line, placing.split->column, "the split is outside the picture of " + size);
        placing.split.reset();
    }
}

// Where a mark of the route stands in the file: at its number, or at the value for the route as a whole.
std::size_t markColumn(const Given<std::vector<Number>>& route, std::size_t mark)
{
    return mark < route.value.size() ? route.column + route.value[mark].offset : route.column;
}

// The route rule from the start's quadrant; without a start and a split, whatever else it says still holds.
void checkRoute(const CircuitFile& circuit, const Placing& placing, Problems& problems)
{
    if (!placing.route)
        return;
    std::optional<RouteFault> fault;
    if (placing.start && placing.split) {
        fault = routeFault(circuit.route, quadrantOfCell(placing.start->value, placing.split->value));
    } else {
        fault = routeFault(circuit.route, circuit.route.empty() ? 1 : circuit.route.front());
        if (fault && fault->startRule)
            fault.reset();
    }
    if (fault)
        tell(problems, placing.route->line, markColumn(*placing.route, fault->mark), fault->message);
}

std::string quadrantName(std::int32_t quadrant)
{
    return "quadrant " + std::to_string(quadrant);
}

// The road cells reached from the start through road cells side by side; outside the picture is wall.
std::vector<bool> roadReachedFrom(const CircuitFile& circuit)
{
    const std::size_t columns = circuit.columns;
    const std::size_t rows = circuit.rows.size();
    // One flag for each cell, row after row: the cell at column c and row r has index r * columns
    // + c.
    std::vector<bool> reached(columns * rows, false);
    std::vector<Cell> todo{circuit.start};
    // The start is marked without a test, so the caller must have shown that it lies inside the
    // picture and on road.
    reached[circuit.start.row * columns + circuit.start.column] = true;
    const auto visit = [&](std::size_t column, std::size_t row) {
        // Both bounds come before the two lookups, which would otherwise read outside the grid.
        // The rows must be padded to the full width for the same reason.
        if (column >= columns || row >= rows || reached[row * columns + column] ||
            isWallCharacter(circuit.rows[row][column]))
            return;
        // A cell is marked when it is put on the list, not when it is taken off, so it is listed
        // at most once. With an explicit list, a picture of 300 by 100 cells cannot exhaust the
        // call stack.
        reached[row * columns + column] = true;
        todo.push_back({column, row});
    };
    while (!todo.empty()) {
        const Cell cell = todo.back();
        todo.pop_back();
        // Past the left or top edge, the unsigned column or row wraps beyond the picture.
        visit(cell.column - 1, cell.row);
        visit(cell.column + 1, cell.row);
        visit(cell.column, cell.row - 1);
        visit(cell.column, cell.row + 1);
    }
    return reached;
}

// The quadrants the road from the start reaches, and those it crosses between, indexed 1 to 4.
struct RoadQuadrants {
    bool reached[5] = {};
    bool crosses[5][5] = {};
};

RoadQuadrants roadQuadrantsOf(const CircuitFile& circuit)
{
    const std::vector<bool> reached = roadReachedFrom(circuit);
    RoadQuadrants road;
    const std::size_t columns = circuit.columns;
    for (std::size_t row = 0; row < circuit.rows.size(); ++row)
        for (std::size_t column = 0; column < columns; ++column) {
            if (!reached[row * columns + column])
                continue;
            const std::int32_t here = quadrantOfCell({column, row}, circuit.split);
            road.reached[here] = true;
            const auto across = [&](std::size_t nextColumn, std::size_t nextRow) {
                if (nextColumn < columns && nextRow < circuit.rows.size() && reached[nextRow * columns + nextColumn]) {
                    const std::int32_t there = quadrantOfCell({nextColumn, nextRow}, circuit.split);
                    road.crosses[here][there] = road.crosses[there][here] = true;
                }
            };
            across(column + 1, row);
            across(column, row + 1);
        }
    return road;
}

// Whether a lap can be made at all, on the character cells the wall test reads: each quadrant of the
// route reached from the start, and each step of it crossed, each told once at its first mark.
void checkLaps(const CircuitFile& circuit, const Given<std::vector<Number>>& route, Problems& problems)
{
    const RoadQuadrants road = roadQuadrantsOf(circuit);
    bool told[5] = {};
    bool toldStep[5][5] = {};
    for (std::size_t mark = 0; mark < circuit.route.size(); ++mark) {
        const std::int32_t quadrant = circuit.route[mark];
        if (!road.reached[quadrant]) {
            if (!told[quadrant])
                tell(problems, route.line, markColumn(route, mark),
                     "no road from the start reaches " + quadrantName(quadrant));
            told[quadrant] = true;
            continue;
        }
        if (mark == 0)
            continue;
        const std::int32_t from = circuit.route[mark - 1];
        if (!road.reached[from] || road.crosses[from][quadrant] || toldStep[from][quadrant])
            continue;
        toldStep[from][quadrant] = toldStep[quadrant][from] = true;
        // 1 and 3, or 2 and 4: the quadrants meet only at the split's corner.
        if ((from + quadrant) % 2 == 0)
            tell(problems, route.line, markColumn(route, mark),
                 "the route goes from " + quadrantName(from) + " to " + quadrantName(quadrant) +
                     ", which meet only at the split's corner");
        else
            tell(problems, route.line, markColumn(route, mark),
                 "no road from the start crosses from " + quadrantName(from) + " to " + quadrantName(quadrant));
    }
}

} // namespace

CircuitReading readCircuit(std::string_view text)
{
    CircuitReading reading;
    Problems& problems = reading.problems;
    const std::optional<CircuitLines> file = circuitLinesOf(text, problems);
    if (!file)
        return reading;
    const Header header = headerOf(*file, problems);
    CircuitFile circuit;
    Placing placing = readHeaderValues(header, circuit, problems);
    if (readPicture(*file, circuit, problems))
        placeStartAndSplit(*file, circuit, placing, problems);
    checkRoute(circuit, placing, problems);
    // With no problem, every required key was read and placed: the start on the road, the split inside.
    if (problems.empty() && placing.start && placing.split && placing.route) {
        circuit.start = placing.start->value;
        circuit.split = placing.split->value;
        checkLaps(circuit, *placing.route, problems);
    }
    if (problems.empty()) {
        reading.circuit = std::move(circuit);
        return reading;
    }
    std::stable_sort(problems.begin(), problems.end(), [](const CircuitProblem& a, const CircuitProblem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return reading;
}

std::string circuitTag(const CircuitFile& file)
{
    // The file as a plain LF editor with no blanks to spare would write it, less the author's time,
    // which tells how fast it was driven, not what is driven.
    static const char* const facings[] = {"left", "right", "up", "down"};
    // The tag depends on each character of this layout, so changing any of it gives circuits new
    // tags, and ghosts carrying the old ones would no longer match. The order of `facings` must
    // follow the enum Facing, whose value is the index.
    std::string canonical = std::string(circuitFormatLine) + "\nname: " + file.name;
    canonical += "\nstart: " + std::to_string(file.start.column) + " " + std::to_string(file.start.row);
    canonical += std::string("\nfacing: ") + facings[static_cast<std::size_t>(file.facing)];
    canonical += "\nsplit: " + std::to_string(file.split.column) + " " + std::to_string(file.split.row);
    canonical += "\nroute:";
    for (const std::int32_t mark : file.route)
        canonical += " " + std::to_string(mark);
    canonical += std::string("\n") + circuitPictureMarker + "\n";
    for (const std::string& row : file.rows) {
        // The padding added by readCircuit is taken off again, so one row's tag text does not
        // depend on how wide another is. An empty row still adds its LF.
        canonical += withoutTrailingBlanks(row);
        canonical += '\n';
    }
    return fingerprint(canonical);
}

std::int32_t quadrantOfCell(Cell cell, Cell split)
{
    // The centre of a cell lies left of a corner exactly when its column is smaller.
    const bool top = cell.row < split.row;
    // For a split at column 9, row 4, the cell at column 8, row 1 is in quadrant 1, and the
    // split's own cell is neither above nor left and so in quadrant 3.
    const bool left = cell.column < split.column;
    if (top)
        return left ? 1 : 4;
    return left ? 2 : 3;
}

std::string routeProblem(const std::vector<std::int32_t>& route, std::int32_t startQuadrant)
{
    const std::optional<RouteFault> fault = routeFault(route, startQuadrant);
    return fault ? fault->message : "";
}

StartPose startPose(Facing facing)
{
    // Screen y grows downward, so up is a quarter turn clockwise from left in the heading and the glyph alike.
    const auto quarterTurn = static_cast<float>(pi / 2.0);
    switch (facing) {
    case Facing::right:
        // The small gap between 3.13 and pi is carried along: right gives a heading of about
        // -0.012 with a glyph at 0 degrees, up about 4.701 with 270, down about 1.559 with 90.
        return {carStartHeading - static_cast<float>(pi), carStartGlyphRotation - 180.0f};
    case Facing::up:
        return {carStartHeading + quarterTurn, carStartGlyphRotation + 90.0f};
    case Facing::down:
        return {carStartHeading - quarterTurn, carStartGlyphRotation - 90.0f};
    case Facing::left:
        break;
    }
    return {carStartHeading, carStartGlyphRotation};
}

namespace {

// The built-in circuit's file name with "-STEM" before its extension.
std::string fileNameFor(std::string_view builtInName, std::string_view circuitStem)
{
    // Cut by length alone, so the built-in name must end in the extension; one shorter than it
    // would make the unsigned difference wrap.
    const std::string_view stem =
        builtInName.substr(0, builtInName.size() - std::string_view(circuitFileExtension).size());
    return std::string(stem) + "-" + std::string(circuitStem) + circuitFileExtension;
}

} // namespace

std::string highScoreFileFor(std::string_view circuitStem)
{
    return fileNameFor(highScoreFileName, circuitStem);
}

std::string ghostFileFor(std::string_view circuitStem)
{
    return fileNameFor(ghostFileName, circuitStem);
}

bool isCircuitName(std::string_view text)
{
    return !text.empty() && text.size() <= circuitNameMaxLength &&
           std::all_of(text.begin(), text.end(), isPrintableAscii);
}

bool isCircuitWall(const Circuit& circuit, std::string_view picture, float x, float y)
{
    if (circuit.builtIn())
        return isWallAt(picture, x, y);
    return isWallUnder(picture, circuit.columns, circuit.cellWidth, circuit.cellHeight, x, y);
}

bool isCircuitWall(const Circuit& circuit, float x, float y)
{
    return isCircuitWall(circuit, circuit.picture, x, y);
}

WallCell wallCellOf(const Circuit& circuit)
{
    if (circuit.builtIn())
        return {wallCellWidth, wallCellHeight};
    return {static_cast<double>(circuit.cellWidth), static_cast<double>(circuit.cellHeight)};
}

Circuit builtInCircuit()
{
    // The grid size, cell size and legacy tag keep their defaults. Leaving `columns` at 0 is what
    // makes builtIn() true, so it must not be set here.
    Circuit circuit;
    circuit.name = builtInCircuitName;
    circuit.picture = trackPicture();
    circuit.startX = carStartX;
    circuit.startY = carStartY;
    circuit.pose = startPose(Facing::left);
    circuit.splitX = quadrantSplitX;
    circuit.splitY = quadrantSplitY;
    circuit.route.assign(lapRoute.begin(), lapRoute.end());
    circuit.highScoreFile = highScoreFileName;
    circuit.ghostFile = ghostFileName;
    circuit.tag = fingerprint(circuit.picture);
    circuit.authorMs = builtInAuthorMs;
    return circuit;
}

Circuit circuitFromFile(const CircuitFile& file, std::string_view stem, std::string_view text, float cellWidth,
                        float cellHeight)
{
    Circuit circuit;
    circuit.name = file.name;
    for (const std::string& row : file.rows) {
        // The empty picture marks the first row, which works because readCircuit pads rows to at
        // least one column. An unpadded blank first row would lose its line break and shift the
        // picture up.
        if (!circuit.picture.empty())
            circuit.picture += '\n';
        circuit.picture += row;
    }
    circuit.columns = file.columns;
    circuit.rows = file.rows.size();
    circuit.cellWidth = cellWidth;
    circuit.cellHeight = cellHeight;
    // The half puts the car in the middle of its cell, while the split below stays on a cell's
    // edge. With cells 10 wide, column 8 starts at 85 and a split at column 9 lies at 90, in line
    // with quadrantOfCell.
    circuit.startX = (static_cast<float>(file.start.column) + 0.5f) * cellWidth;
    circuit.startY = (static_cast<float>(file.start.row) + 0.5f) * cellHeight;
    circuit.pose = startPose(file.facing);
    circuit.splitX = static_cast<float>(file.split.column) * cellWidth;
    circuit.splitY = static_cast<float>(file.split.row) * cellHeight;
    circuit.route = file.route;
    circuit.highScoreFile = highScoreFileFor(stem);
    circuit.ghostFile = ghostFileFor(stem);
    circuit.tag = circuitTag(file);
    // This needs the bytes as they were read, byte-order mark and line ends included; a cleaned-up
    // text would give another fingerprint.
    circuit.legacyTag = fingerprint(text);
    circuit.authorMs = file.authorMs;
    return circuit;
}

std::vector<FoundCircuit> findCircuits(const std::filesystem::path& folder, std::ostream& messages)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    // Passed over, but named: what an author may have meant as a circuit.
    std::vector<std::pair<fs::path, std::string>> notRead;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        const std::string extension = path.extension().string();
        if (lowerCase(extension) != circuitFileExtension)
            continue;
        std::error_code typeError;
        if (extension != circuitFileExtension)
            notRead.emplace_back(path, "not read: a circuit file's name ends in \".txt\" in lower case");
        else if (!fs::is_regular_file(path, typeError))
            notRead.emplace_back(path, "not read: not a regular file");
        else
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    std::sort(notRead.begin(), notRead.end());
    for (const auto& [path, why] : notRead)
        messages << path.string() << ": " << why << '\n';

    std::vector<FoundCircuit> found;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path& path = files[i];
        const auto skip = [&](const std::string& reason) {
            messages << path.string() << ": not read: " << reason << '\n';
        };
        if (i >= circuitMaxFiles) {
            skip("only the first 100 circuit files are read");
            continue;
        }
        const GuardedRead text = readFileGuarded(path.string(), circuitMaxFileBytes);
        if (!text.read()) {
            skip(text.reason);
            continue;
        }
        CircuitReading reading = readCircuit(text.bytes);
        if (!reading.circuit) {
            messages << problemLine(path.string(), reading.problems.front()) << '\n';
            continue;
        }
        found.push_back(FoundCircuit{path.stem().string(), text.bytes, std::move(*reading.circuit)});
    }
    return found;
}

} // namespace tolvenkix
