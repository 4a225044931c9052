#include "circuit.hpp"

#include "car_tuning.hpp"
#include "fingerprint.hpp"
#include "ghost.hpp"
#include "high_scores.hpp"
#include "race_rules.hpp"
#include "safe_file.hpp"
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

bool isPrintableAscii(char c)
{
    return c >= ' ' && c <= '~';
}

// The lines of the text, each without its line end (LF or CRLF); no empty piece after a final LF.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Whole numbers separated by blanks, each of one to six digits; nothing else.
std::optional<std::vector<std::size_t>> numbersOf(std::string_view text)
{
    std::vector<std::size_t> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t value = 0;
        std::size_t digits = 0;
        while (i < text.size() && text[i] != ' ') {
            if (text[i] < '0' || text[i] > '9' || ++digits > maxNumberDigits)
                return std::nullopt;
            value = value * 10 + static_cast<std::size_t>(text[i] - '0');
            ++i;
        }
        numbers.push_back(value);
    }
    return numbers;
}

std::optional<Cell> cellOf(std::string_view text)
{
    const auto numbers = numbersOf(text);
    if (!numbers || numbers->size() != 2)
        return std::nullopt;
    return Cell{(*numbers)[0], (*numbers)[1]};
}

std::optional<Facing> facingOf(std::string_view text)
{
    if (text == "left")
        return Facing::left;
    if (text == "right")
        return Facing::right;
    if (text == "up")
        return Facing::up;
    if (text == "down")
        return Facing::down;
    return std::nullopt;
}

CircuitReading failed(std::string reason)
{
    return CircuitReading{std::nullopt, std::move(reason)};
}

const char* const headerKeys[] = {"name", "start", "facing", "split", "route"};

} // namespace

CircuitReading readCircuit(std::string_view text)
{
    if (text.size() > circuitMaxFileBytes)
        return failed("the file is larger than 64 KB");
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.empty() || lines.front() != circuitFormatLine)
        return failed(std::string("the first line must be \"") + circuitFormatLine + "\"");

    // Without the marker the picture would read as header lines; that is the likelier mistake.
    const auto marker = std::find(lines.begin() + 1, lines.end(), circuitPictureMarker);
    if (marker == lines.end())
        return failed(std::string("there is no line \"") + circuitPictureMarker + "\" before the picture");
    const auto markerLine = static_cast<std::size_t>(marker - lines.begin());

    std::map<std::string, std::string_view, std::less<>> header;
    std::size_t line = 1;
    for (; line < markerLine; ++line) {
        const std::string_view entry = lines[line];
        if (trimmed(entry).empty())
            continue;
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            return failed("line " + std::to_string(line + 1) + " is not a \"key: value\" line");
        const std::string key(trimmed(entry.substr(0, colon)));
        if (std::find(std::begin(headerKeys), std::end(headerKeys), key) == std::end(headerKeys))
            return failed("line " + std::to_string(line + 1) + " has an unknown key");
        if (!header.emplace(key, trimmed(entry.substr(colon + 1))).second)
            return failed("the key " + key + " is given twice");
    }
    for (const char* key : headerKeys)
        if (header.find(key) == header.end())
            return failed(std::string("the key ") + key + " is missing");

    CircuitFile circuit;
    const std::string_view name = header.find("name")->second;
    if (name.empty() || name.size() > circuitNameMaxLength || !std::all_of(name.begin(), name.end(), isPrintableAscii))
        return failed("the name must be 1 to 40 printable ASCII characters");
    circuit.name = std::string(name);

    const auto start = cellOf(header.find("start")->second);
    if (!start)
        return failed("the start must be a column and a row");
    const auto facing = facingOf(header.find("facing")->second);
    if (!facing)
        return failed("the facing must be left, right, up or down");
    const auto split = cellOf(header.find("split")->second);
    if (!split)
        return failed("the split must be a column and a row");
    const auto routeNumbers = numbersOf(header.find("route")->second);
    if (!routeNumbers)
        return failed("the route must be quadrant numbers separated by blanks");

    for (++line; line < lines.size(); ++line) {
        const std::string_view row = lines[line];
        if (!std::all_of(row.begin(), row.end(), isPrintableAscii))
            return failed("row " + std::to_string(circuit.rows.size()) +
                          " of the picture has a character outside printable ASCII");
        circuit.rows.emplace_back(row);
        circuit.columns = std::max(circuit.columns, row.size());
    }
    if (circuit.columns == 0)
        return failed("the picture is empty");
    if (circuit.columns > circuitMaxColumns || circuit.rows.size() > circuitMaxRows)
        return failed("the picture is larger than 300 columns by 100 rows");
    for (std::string& row : circuit.rows)
        row.resize(circuit.columns, ' ');

    circuit.start = *start;
    circuit.facing = *facing;
    circuit.split = *split;
    if (start->column >= circuit.columns || start->row >= circuit.rows.size())
        return failed("the start is outside the picture");
    if (isWallCharacter(circuit.rows[start->row][start->column]))
        return failed("the start is on a wall");
    if (split->column >= circuit.columns || split->row >= circuit.rows.size())
        return failed("the split is outside the picture");

    for (const std::size_t mark : *routeNumbers)
        circuit.route.push_back(static_cast<std::int32_t>(mark));
    std::string problem = routeProblem(circuit.route, quadrantOfCell(*start, *split));
    if (!problem.empty())
        return failed(std::move(problem));
    return CircuitReading{std::move(circuit), ""};
}

std::int32_t quadrantOfCell(Cell cell, Cell split)
{
    // The centre of a cell lies left of a corner exactly when its column is smaller.
    const bool top = cell.row < split.row;
    const bool left = cell.column < split.column;
    if (top)
        return left ? 1 : 4;
    return left ? 2 : 3;
}

std::string routeProblem(const std::vector<std::int32_t>& route, std::int32_t startQuadrant)
{
    if (route.size() < routeMinMarks || route.size() > routeMaxMarks)
        return "the route must have 3 to 16 marks";
    for (const std::int32_t mark : route)
        if (mark < 1 || mark > 4)
            return "the route's marks must be quadrants 1 to 4";
    if (route.front() != startQuadrant || route.back() != startQuadrant)
        return "the route must begin and end in the start's quadrant";
    for (std::size_t i = 1; i < route.size(); ++i)
        if (route[i] == route[i - 1])
            return "the route must not name the same quadrant twice in a row";
    return "";
}

StartPose startPose(Facing facing)
{
    // Screen y grows downward, so up is a quarter turn clockwise from left in the heading and the glyph alike.
    const auto quarterTurn = static_cast<float>(pi / 2.0);
    switch (facing) {
    case Facing::right:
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

Circuit builtInCircuit()
{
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
        if (!circuit.picture.empty())
            circuit.picture += '\n';
        circuit.picture += row;
    }
    circuit.columns = file.columns;
    circuit.rows = file.rows.size();
    circuit.cellWidth = cellWidth;
    circuit.cellHeight = cellHeight;
    circuit.startX = (static_cast<float>(file.start.column) + 0.5f) * cellWidth;
    circuit.startY = (static_cast<float>(file.start.row) + 0.5f) * cellHeight;
    circuit.pose = startPose(file.facing);
    circuit.splitX = static_cast<float>(file.split.column) * cellWidth;
    circuit.splitY = static_cast<float>(file.split.row) * cellHeight;
    circuit.route = file.route;
    circuit.highScoreFile = highScoreFileFor(stem);
    circuit.ghostFile = ghostFileFor(stem);
    circuit.tag = fingerprint(text);
    return circuit;
}

std::vector<FoundCircuit> findCircuits(const std::filesystem::path& folder, std::ostream& messages)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code typeError;
        if (path.extension() == circuitFileExtension && fs::is_regular_file(path, typeError))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());

    std::vector<FoundCircuit> found;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path& path = files[i];
        const auto skip = [&](const std::string& reason) {
            messages << "tolvenkix: " << path.string() << " skipped: " << reason << '\n';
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
            skip(reading.reason);
            continue;
        }
        found.push_back(FoundCircuit{path.stem().string(), text.bytes, std::move(*reading.circuit)});
    }
    return found;
}

} // namespace tolvenkix
