#pragma once

#include "text_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

// A circuit drawn in a text file: a header of "key: value" lines, a line "---", then the picture.
inline constexpr const char* circuitFormatLine = "tolvenkix-circuit: 1";
inline constexpr const char* circuitPictureMarker = "---";
inline constexpr const char* circuitFolder = "circuits";
inline constexpr const char* circuitFileExtension = ".txt";
inline constexpr std::size_t circuitNameMaxLength = 40;
inline constexpr std::size_t circuitMaxColumns = 300;
inline constexpr std::size_t circuitMaxRows = 100;
inline constexpr std::size_t circuitMaxFileBytes = 64 * 1024;
inline constexpr std::size_t circuitMaxFiles = 100;
inline constexpr std::size_t routeMinMarks = 3;
inline constexpr std::size_t routeMaxMarks = 16;

// Whether a text can be a circuit's name: 1 to circuitNameMaxLength printable ASCII characters.
[[nodiscard]] bool isCircuitName(std::string_view text);

// The name the circuit the game was built with shows when it is chosen again.
inline constexpr const char* builtInCircuitName = "Home circuit";
// Its author's lap time: the game's own driver's lap there (tolvenkix --drive), rounded up to the next 10 ms.
inline constexpr std::uint32_t builtInAuthorMs = 18980;

enum class Facing { left, right, up, down };

// A cell of the picture: its column and row, counted from 0 at the top left.
struct Cell {
    std::size_t column = 0;
    std::size_t row = 0;
};

// A circuit file as written, before it is laid out in the world. The rows are padded with blanks
// to the widest, so the picture is a rectangle of `columns` by `rows.size()`.
struct CircuitFile {
    std::string name;
    Cell start;
    Facing facing = Facing::left;
    Cell split;
    std::vector<std::int32_t> route;
    std::vector<std::string> rows;
    std::size_t columns = 0;
    // The author's lap time in milliseconds, when the file gives one.
    std::optional<std::uint32_t> authorMs;
};

// What is wrong with a circuit file and where: a picture cell's line is the file's line.
using CircuitProblem = TextProblem;

// A circuit file read, or every problem found in it, in the order of the file. The reader takes
// what editors save: a byte-order mark, LF, CRLF or both, blanks and tabs around keys and values
// and after "---", blanks at the ends of rows. A usable circuit can be lapped: the road from the
// start reaches every quadrant of the route and crosses from each to the next.
struct CircuitReading {
    std::optional<CircuitFile> circuit;
    std::vector<CircuitProblem> problems;
};
[[nodiscard]] CircuitReading readCircuit(std::string_view text);

// The name a ghost gives its circuit: a fingerprint of what the file draws and rules (its header's
// values and its rows without their trailing blanks), so a re-save by another editor keeps it.
[[nodiscard]] std::string circuitTag(const CircuitFile& file);

// The quadrant a cell's centre lies in for a split at another cell's top-left corner:
// 1 top-left, 2 bottom-left, 3 bottom-right, 4 top-right.
[[nodiscard]] std::int32_t quadrantOfCell(Cell cell, Cell split);

// Why the route is not a lap route from the start's quadrant; empty when it is one.
[[nodiscard]] std::string routeProblem(const std::vector<std::int32_t>& route, std::int32_t startQuadrant);

// How the car stands at the start: the heading in radians and the glyph's rotation in degrees,
// clockwise on screen. Facing left is exactly the built-in circuit's start.
struct StartPose {
    float heading;
    float glyphRotation;
};
[[nodiscard]] StartPose startPose(Facing facing);

// The files kept for circuits/NAME.txt beside the built-in circuit's: high_scores-NAME.txt, ghost-NAME.txt.
[[nodiscard]] std::string highScoreFileFor(std::string_view circuitStem);
[[nodiscard]] std::string ghostFileFor(std::string_view circuitStem);

// A circuit as the game races it, in world units. The built-in one keeps its own wall grid
// (`columns` 0); the others are tested against the character drawn under the point.
struct Circuit {
    std::string name;
    std::string picture;
    std::size_t columns = 0;
    std::size_t rows = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float startX = 0.0f;
    float startY = 0.0f;
    StartPose pose{};
    float splitX = 0.0f;
    float splitY = 0.0f;
    std::vector<std::int32_t> route;
    std::string highScoreFile;
    std::string ghostFile;
    // Names the circuit in the files made for it: a ghost of another or a changed circuit is told apart.
    std::string tag;
    // The name earlier games gave a circuit file, the fingerprint of its bytes, which a ghost they saved
    // still carries; empty for the built-in circuit.
    std::string legacyTag;
    // The author's lap time in milliseconds, when the file gives one.
    std::optional<std::uint32_t> authorMs;

    [[nodiscard]] bool builtIn() const { return columns == 0; }
};

// The game's wall test on a circuit: the built-in one's wall grid, or the character drawn under the
// point in a file's cells; on the given picture, or on the circuit's own.
[[nodiscard]] bool isCircuitWall(const Circuit& circuit, std::string_view picture, float x, float y);
[[nodiscard]] bool isCircuitWall(const Circuit& circuit, float x, float y);

// The cell the wall test reads a character for, in world pixels.
struct WallCell {
    double width = 0.0;
    double height = 0.0;
};
[[nodiscard]] WallCell wallCellOf(const Circuit& circuit);

[[nodiscard]] Circuit builtInCircuit();
// `stem` is the file's name without ".txt"; `text` the whole file, whose fingerprint is the legacy tag.
[[nodiscard]] Circuit circuitFromFile(const CircuitFile& file, std::string_view stem, std::string_view text,
                                      float cellWidth, float cellHeight);

// A usable circuit file found in the folder, in name order.
struct FoundCircuit {
    std::string stem;
    std::string text;
    CircuitFile file;
};

// The usable circuits among FOLDER/*.txt, in name order, at most 100 files looked at. Each file
// passed over gives one line on `messages`: FILE:LINE:COLUMN: and its first problem, or FILE: and
// why it was not read (not a regular file, ".txt" in another case, too large). No folder, no circuits.
[[nodiscard]] std::vector<FoundCircuit> findCircuits(const std::filesystem::path& folder, std::ostream& messages);

} // namespace tolvenkix
