#include "circuit.hpp"

#include "car_tuning.hpp"
#include "race_rules.hpp"
#include "track.hpp"
#include "track_map.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tolvenkix;
using namespace tolvenkix::testing;
using Route = std::vector<std::int32_t>;

// A small usable circuit: the start on the top road, the split in the infield.
const std::string header = "tolvenkix-circuit: 1\n"
                           "name: Little Box\n"
                           "start: 3 1\n"
                           "facing: left\n"
                           "split: 6 3\n"
                           "route: 1 2 3 4 1\n";
const std::string picture = " ---------- \n"
                            "|          |\n"
                            "|   ----   |\n"
                            "|   |  |   |\n"
                            "|   ----   |\n"
                            "|          |\n"
                            " ---------- \n";
const std::string littleBox = header + "---\n" + picture;

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(CircuitReader, ReadsAUsableFile)
{
    const CircuitReading reading = readCircuit(littleBox);
    ASSERT_TRUE(reading.circuit) << reading.reason;
    const CircuitFile& circuit = *reading.circuit;
    EXPECT_EQ(circuit.name, "Little Box");
    EXPECT_EQ(circuit.start.column, 3u);
    EXPECT_EQ(circuit.start.row, 1u);
    EXPECT_EQ(circuit.facing, Facing::left);
    EXPECT_EQ(circuit.split.column, 6u);
    EXPECT_EQ(circuit.split.row, 3u);
    EXPECT_EQ(circuit.route, (Route{1, 2, 3, 4, 1}));
    EXPECT_EQ(circuit.columns, 12u);
    ASSERT_EQ(circuit.rows.size(), 7u);
    EXPECT_EQ(circuit.rows[3], "|   |  |   |");
}

TEST(CircuitReader, TakesTheWaysEditorsWriteFiles)
{
    struct Case {
        const char* name;
        std::string text;
    };
    std::string crlf;
    for (const char c : littleBox) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const Case cases[] = {
        {"CRLF line ends", crlf},
        {"no line feed after the last row", littleBox.substr(0, littleBox.size() - 1)},
        {"keys in another order, blanks and blank lines in the header",
         "tolvenkix-circuit: 1\n\nroute:  1 2 3 4 1 \nsplit: 6   3\n  facing : left\nstart: 3 1\nname: Little "
         "Box\n---\n" +
             picture},
        {"rows without their trailing blanks", replaced(littleBox, "|   |  |   |\n", "|   |  |   |\n|\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircuitReading reading = readCircuit(c.text);
        ASSERT_TRUE(reading.circuit) << reading.reason;
        EXPECT_EQ(reading.circuit->columns, 12u);
        EXPECT_EQ(reading.circuit->name, "Little Box");
        for (const std::string& row : reading.circuit->rows)
            EXPECT_EQ(row.size(), 12u) << '"' << row << '"';
    }
}

TEST(CircuitReader, NamesTheFirstReasonABrokenFileIsNotACircuit)
{
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::string wide(301, ' ');
    std::string tall;
    for (int i = 0; i < 101; ++i)
        tall += "|          |\n";
    const Case cases[] = {
        {"", "the first line must be \"tolvenkix-circuit: 1\""},
        {replaced(littleBox, "circuit: 1", "circuit: 2"), "the first line must be \"tolvenkix-circuit: 1\""},
        {"\n" + littleBox, "the first line must be \"tolvenkix-circuit: 1\""},
        {replaced(littleBox, "---\n", ""), "there is no line \"---\" before the picture"},
        {replaced(littleBox, "name: Little Box\n", ""), "the key name is missing"},
        {replaced(littleBox, "route: 1 2 3 4 1\n", ""), "the key route is missing"},
        {replaced(littleBox, "name: Little Box\n", "name Little Box\n"), "line 2 is not a \"key: value\" line"},
        {replaced(littleBox, "name:", "colour: red\nname:"), "line 2 has an unknown key"},
        {replaced(littleBox, "start: 3 1\n", "start: 3 1\nstart: 4 1\n"), "the key start is given twice"},
        {replaced(littleBox, "Little Box", ""), "the name must be 1 to 40 printable ASCII characters"},
        {replaced(littleBox, "Little Box", std::string(41, 'x')),
         "the name must be 1 to 40 printable ASCII characters"},
        {replaced(littleBox, "Little Box", "Little\tBox"), "the name must be 1 to 40 printable ASCII characters"},
        {replaced(littleBox, "start: 3 1", "start: 3"), "the start must be a column and a row"},
        {replaced(littleBox, "start: 3 1", "start: 3 -1"), "the start must be a column and a row"},
        {replaced(littleBox, "start: 3 1", "start: 3 1 2"), "the start must be a column and a row"},
        {replaced(littleBox, "start: 3 1", "start: 3 99999999999999999999"), "the start must be a column and a row"},
        {replaced(littleBox, "facing: left", "facing: north"), "the facing must be left, right, up or down"},
        {replaced(littleBox, "split: 6 3", "split: six three"), "the split must be a column and a row"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1,2,3,4,1"),
         "the route must be quadrant numbers separated by blanks"},
        {header + "---\n", "the picture is empty"},
        {header + "---\n\n\n", "the picture is empty"},
        {header + "---\n" + wide + "\n", "the picture is larger than 300 columns by 100 rows"},
        {header + "---\n" + tall, "the picture is larger than 300 columns by 100 rows"},
        {replaced(littleBox, "|   |  |   |", "|   |\t |   |"),
         "row 3 of the picture has a character outside printable ASCII"},
        {replaced(littleBox, "|   |  |   |", "|   |\xc3\xa9 |   |"),
         "row 3 of the picture has a character outside printable ASCII"},
        {replaced(littleBox, "start: 3 1", "start: 12 1"), "the start is outside the picture"},
        {replaced(littleBox, "start: 3 1", "start: 3 7"), "the start is outside the picture"},
        {replaced(littleBox, "start: 3 1", "start: 0 1"), "the start is on a wall"},
        {replaced(littleBox, "split: 6 3", "split: 6 7"), "the split is outside the picture"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 2 3 4 1 2"),
         "the route must begin and end in the start's quadrant"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1 2 2 1"),
         "the route must not name the same quadrant twice in a row"},
        {littleBox + std::string(64 * 1024, ' '), "the file is larger than 64 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        const CircuitReading reading = readCircuit(c.text);
        EXPECT_FALSE(reading.circuit);
        EXPECT_EQ(reading.reason, c.reason);
    }
}

TEST(CircuitReader, StartQuadrantIsWhereTheStartCellsCentreLies)
{
    struct Case {
        Cell start;
        std::int32_t quadrant;
    };
    // The split is the top-left corner of cell (6, 3): that cell itself lies bottom-right.
    const Case cases[] = {{{5, 2}, 1}, {{5, 3}, 2}, {{6, 3}, 3}, {{6, 2}, 4}, {{0, 0}, 1}, {{299, 99}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start.column) + "," + ::testing::PrintToString(c.start.row));
        EXPECT_EQ(quadrantOfCell(c.start, {6, 3}), c.quadrant);
        // The same as the race's own quadrants for the cell's centre in any cell size.
        const float width = 14.0f;
        const float height = 28.0f;
        EXPECT_EQ(quadrantOf((static_cast<float>(c.start.column) + 0.5f) * width,
                             (static_cast<float>(c.start.row) + 0.5f) * height, 6 * width, 3 * height),
                  c.quadrant);
    }
}

TEST(LapRouteRule, ThreeToSixteenQuadrantsFromTheStartBackToItNeverTwiceInARow)
{
    struct Case {
        Route route;
        const char* problem;
    };
    const Case cases[] = {
        {{1, 2, 1}, ""},
        {{1, 2, 1, 2, 3, 4, 1}, ""},
        {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 1}, ""},
        {{1, 1}, "the route must have 3 to 16 marks"},
        {{}, "the route must have 3 to 16 marks"},
        {{1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1}, "the route must have 3 to 16 marks"},
        {{1, 5, 1}, "the route's marks must be quadrants 1 to 4"},
        {{1, 0, 1}, "the route's marks must be quadrants 1 to 4"},
        {{2, 3, 2}, "the route must begin and end in the start's quadrant"},
        {{1, 2, 3}, "the route must begin and end in the start's quadrant"},
        {{1, 2, 2, 1}, "the route must not name the same quadrant twice in a row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.route));
        EXPECT_EQ(routeProblem(c.route, 1), c.problem);
    }
}

TEST(LapRouteRule, AGivenRouteIsFollowedByItsOwnMarks)
{
    const auto log = [](const Route& quadrants) {
        std::vector<QuadrantMark> marks;
        for (const std::int32_t quadrant : quadrants)
            marks.emplace_back(quadrant, "00:00:00");
        return marks;
    };
    const Route route{1, 4, 3, 2, 1};
    EXPECT_TRUE(followsLapRoute(log({1, 4, 3, 2, 1}), route));
    EXPECT_TRUE(followsLapRoute(log({1, 4, 3, 2, 1, 4}), route));
    EXPECT_FALSE(followsLapRoute(log({1, 4, 3, 2}), route));
    EXPECT_FALSE(followsLapRoute(log({1, 2, 3, 4, 1}), route));
    EXPECT_FALSE(followsLapRoute(log({1, 2, 1, 2, 3, 4, 1}), route));
    EXPECT_FALSE(followsLapRoute(log({1}), Route{}));
}

TEST(StartPose, LeftIsTheBuiltInStartAndTheOthersTurnFromIt)
{
    struct Case {
        Facing facing;
        float dx;
        float dy;
        float glyphRotation;
    };
    // Screen y grows downward; the glyph turns clockwise on screen, and points right at 0 degrees.
    const Case cases[] = {
        {Facing::left, -1.0f, 0.0f, 180.0f},
        {Facing::right, 1.0f, 0.0f, 0.0f},
        {Facing::up, 0.0f, -1.0f, 270.0f},
        {Facing::down, 0.0f, 1.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        const StartPose pose = startPose(c.facing);
        EXPECT_NEAR(std::cos(pose.heading), c.dx, 0.02);
        EXPECT_NEAR(std::sin(pose.heading), c.dy, 0.02);
        EXPECT_EQ(pose.glyphRotation, c.glyphRotation);
        // The glyph's direction on screen is the heading's, as steering keeps them.
        const double glyph = static_cast<double>(pose.glyphRotation) * 3.141592653589793 / 180.0;
        EXPECT_NEAR(std::cos(glyph), c.dx, 1e-6);
        EXPECT_NEAR(std::sin(glyph), c.dy, 1e-6);
    }
    EXPECT_EQ(startPose(Facing::left).heading, carStartHeading);
    EXPECT_EQ(startPose(Facing::left).glyphRotation, carStartGlyphRotation);
}

TEST(CircuitFiles, EachCircuitKeepsItsOwnTableAndGhostBesideTheBuiltInOnes)
{
    EXPECT_EQ(highScoreFileFor("long_oval"), "high_scores-long_oval.txt");
    EXPECT_EQ(ghostFileFor("long_oval"), "ghost-long_oval.txt");
    const Circuit builtIn = builtInCircuit();
    EXPECT_EQ(builtIn.highScoreFile, "high_scores.txt");
    EXPECT_EQ(builtIn.ghostFile, "ghost.txt");
}

TEST(CircuitFiles, TheBuiltInCircuitKeepsTodaysRules)
{
    const Circuit circuit = builtInCircuit();
    EXPECT_TRUE(circuit.builtIn());
    EXPECT_EQ(circuit.picture, trackPicture());
    EXPECT_EQ(circuit.startX, carStartX);
    EXPECT_EQ(circuit.startY, carStartY);
    EXPECT_EQ(circuit.pose.heading, carStartHeading);
    EXPECT_EQ(circuit.pose.glyphRotation, carStartGlyphRotation);
    EXPECT_EQ(circuit.splitX, quadrantSplitX);
    EXPECT_EQ(circuit.splitY, quadrantSplitY);
    EXPECT_EQ(circuit.route, Route(lapRoute.begin(), lapRoute.end()));
}

TEST(CircuitFiles, AFileCircuitLiesInTheDrawnCellsAndIsNamedByItsWholeText)
{
    const CircuitFile file = *readCircuit(littleBox).circuit;
    const Circuit circuit = circuitFromFile(file, "little_box", littleBox, 14.0f, 28.0f);
    EXPECT_FALSE(circuit.builtIn());
    EXPECT_EQ(circuit.startX, 3.5f * 14.0f);
    EXPECT_EQ(circuit.startY, 1.5f * 28.0f);
    EXPECT_EQ(circuit.splitX, 6 * 14.0f);
    EXPECT_EQ(circuit.splitY, 3 * 28.0f);
    EXPECT_EQ(circuit.picture, picture.substr(0, picture.size() - 1));
    EXPECT_EQ(circuit.highScoreFile, "high_scores-little_box.txt");
    const std::string changed = replaced(littleBox, "Little Box", "Little Box 2");
    EXPECT_NE(circuit.tag, circuitFromFile(*readCircuit(changed).circuit, "little_box", changed, 14.0f, 28.0f).tag);
    EXPECT_NE(circuit.tag, builtInCircuit().tag);
}

TEST(CircuitWalls, TheCharacterDrawnUnderThePointIsTested)
{
    const CircuitFile file = *readCircuit(littleBox).circuit;
    const Circuit circuit = circuitFromFile(file, "little_box", littleBox, 14.0f, 28.0f);
    struct Case {
        float x;
        float y;
        bool wall;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {13.9f, 0.0f, false},    // (0, 0) is a blank
        {14.0f, 0.0f, true},     // (1, 0) is '-'
        {27.9f, 27.9f, true},    // (1, 0) still
        {14.0f, 28.0f, false},   // (1, 1) is a blank
        {0.0f, 28.0f, true},     // (0, 1) is '|'
        {167.9f, 195.9f, false}, // (11, 6), the last cell, a blank
        {168.0f, 28.0f, true},   // column 12 is outside
        {14.0f, 196.0f, true},   // row 7 is outside
        {-0.1f, 28.0f, true},    {14.0f, -0.1f, true}, {nan, 28.0f, true},
        {14.0f, inf, true},      {-inf, 28.0f, true},  {1e30f, 1e30f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x) + "," + ::testing::PrintToString(c.y));
        EXPECT_EQ(isWallUnder(circuit.picture, circuit.columns, 14.0f, 28.0f, c.x, c.y), c.wall);
    }
}

TEST(CircuitFolder, UsableFilesInNameOrderEachSkippedOneInOneLine)
{
    const TemporaryFolder folder;
    writeFile(folder.path() / "b_second.txt", littleBox);
    writeFile(folder.path() / "a_first.txt", replaced(littleBox, "Little Box", "First"));
    writeFile(folder.path() / "c_broken.txt", replaced(littleBox, "facing: left", "facing: sideways"));
    writeFile(folder.path() / "d_huge.txt", littleBox + std::string(64 * 1024, ' '));
    writeFile(folder.path() / "notes.md", littleBox);
    std::filesystem::create_directory(folder.path() / "folder.txt");
    std::ostringstream messages;
    const std::vector<FoundCircuit> found = findCircuits(folder.path(), messages);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].stem, "a_first");
    EXPECT_EQ(found[0].file.name, "First");
    EXPECT_EQ(found[1].stem, "b_second");
    EXPECT_EQ(found[1].text, littleBox);
    const std::string prefix = "tolvenkix: " + folder.path().string() + "/";
    EXPECT_EQ(messages.str(), prefix + "c_broken.txt skipped: the facing must be left, right, up or down\n" + prefix +
                                  "d_huge.txt skipped: the file is larger than 64 KB\n");

    std::ostringstream none;
    EXPECT_TRUE(findCircuits(folder.path() / "missing", none).empty());
    EXPECT_EQ(none.str(), "");
}

TEST(CircuitFolder, AtMostAHundredFilesAreRead)
{
    const TemporaryFolder folder;
    for (int i = 0; i < 102; ++i) {
        const std::string number = std::to_string(i);
        writeFile(folder.path() / ("c" + std::string(3 - number.size(), '0') + number + ".txt"), littleBox);
    }
    std::ostringstream messages;
    EXPECT_EQ(findCircuits(folder.path(), messages).size(), 100u);
    const std::string prefix = "tolvenkix: " + folder.path().string() + "/";
    EXPECT_EQ(messages.str(), prefix + "c100.txt skipped: only the first 100 circuit files are read\n" + prefix +
                                  "c101.txt skipped: only the first 100 circuit files are read\n");
}

} // namespace

namespace {

TEST(ShippedCircuitFiles, AreUsableAndTheBenchmarksIsAsLargeAsAllowed)
{
    const std::filesystem::path shipped = assetsDirectory() / circuitFolder;
    std::ostringstream messages;
    EXPECT_EQ(findCircuits(shipped, messages).size(), 2u);
    EXPECT_EQ(messages.str(), "");

    const CircuitReading largest = readCircuit(readFile(assetsDirectory() / "../tools/bench/largest_circuit.txt"));
    ASSERT_TRUE(largest.circuit) << largest.reason;
    EXPECT_EQ(largest.circuit->columns, circuitMaxColumns);
    EXPECT_EQ(largest.circuit->rows.size(), circuitMaxRows);
}

} // namespace
