/*
 * Checks how a circuit file becomes something to race on. A small file is read into a CircuitFile
 * or a list of problems, then turned into a Circuit for a given cell size, with its start, split,
 * tag and file names. Many cases change one spot of that small file and compare the result with
 * the unchanged one or with the exact problem text. The rules for quadrants, routes, the start
 * pose, walls and saved ghosts are tested on their own, and the last tests read whole folders,
 * among them the circuits that come with the game.
 */
#include "circuit.hpp"

#include "car_tuning.hpp"
#include "circuit_check.hpp"
#include "fingerprint.hpp"
#include "ghost.hpp"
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
// Twelve columns by seven rows, both counted from 0. The road is a ring around the inner box, and
// the split at column 6, row 3 lies inside that box, so each quadrant holds one corner of the
// ring. Along the top and the bottom of the box the road is a single row high, which lets one wall
// character cut it.
const std::string picture = " ---------- \n"
                            "|          |\n"
                            "|   ----   |\n"
                            "|   |  |   |\n"
                            "|   ----   |\n"
                            "|          |\n"
                            " ---------- \n";
const std::string littleBox = header + "---\n" + picture;

// Changes the first match only, which is why replacing the marker "---\n" leaves the walls of the
// picture alone. Text that is not found fails the test, and the replace then throws, so a case
// can't go on with an unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The problems as --check tells them, one "LINE:COLUMN: message" a line.
std::string problemsOf(const CircuitReading& reading)
{
    // With an empty file name the line begins with the colon that would follow the name; substr(1)
    // drops it.
    std::string lines;
    for (const CircuitProblem& problem : reading.problems)
        lines += problemLine("", problem).substr(1) + "\n";
    return lines;
}

TEST(CircuitReader, ReadsAUsableFile)
{
    const CircuitReading reading = readCircuit(littleBox);
    // The circuit is dereferenced right below, so the test must stop here if there is none, and it
    // prints the problems that explain why.
    ASSERT_TRUE(reading.circuit) << problemsOf(reading);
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
    EXPECT_FALSE(circuit.authorMs);
}

TEST(CircuitReader, TakesTheWaysEditorsWriteFilesAsTheSameCircuitAndTag)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // Puts a carriage return before the line feeds: before each of them, or, with everyOther,
    // before the first, the third and so on. The mixed text therefore starts with a CRLF line.
    const auto withLineEnds = [](const std::string& text, bool everyOther) {
        std::string out;
        bool crlf = true;
        for (const char c : text) {
            if (c == '\n' && crlf)
                out += '\r';
            if (c == '\n' && everyOther)
                crlf = !crlf;
            out += c;
        }
        return out;
    };
    // Each text differs from the small file in its bytes but draws and rules the same circuit. In
    // the last case the top wall loses its trailing blank while the fourth row gains blanks and a
    // tab, and both have to come out as the rows of the plain file.
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + littleBox},
        {"CRLF line ends", withLineEnds(littleBox, false)},
        {"CRLF and LF mixed", withLineEnds(littleBox, true)},
        {"no line feed after the last row", littleBox.substr(0, littleBox.size() - 1)},
        {"keys in another order, blanks, tabs and blank lines in the header, a facing in capitals",
         "tolvenkix-circuit:  1 \n\nroute:  1 2 3 4 1 \nsplit:\t6   3\t\n  facing : Left\nstart:\t3\t1\n"
         "name: Little Box  \n---\n" +
             picture},
        {"blanks and a tab after the marker", replaced(littleBox, "---\n", "--- \t\n")},
        {"rows without their trailing blanks, or with more",
         replaced(replaced(littleBox, "|   |  |   |\n", "|   |  |   |  \t\n"), " ---------- \n", " ----------\n")},
    };
    const CircuitFile plain = *readCircuit(littleBox).circuit;
    // The text given here goes into the legacy tag, while the tag compared below must not depend
    // on it.
    const Circuit plainCircuit = circuitFromFile(plain, "little_box", littleBox, 14.0f, 28.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircuitReading reading = readCircuit(c.text);
        ASSERT_TRUE(reading.circuit) << problemsOf(reading);
        const CircuitFile& circuit = *reading.circuit;
        EXPECT_EQ(circuit.name, plain.name);
        EXPECT_EQ(circuit.start.column, plain.start.column);
        EXPECT_EQ(circuit.start.row, plain.start.row);
        EXPECT_EQ(circuit.facing, plain.facing);
        EXPECT_EQ(circuit.split.column, plain.split.column);
        EXPECT_EQ(circuit.split.row, plain.split.row);
        EXPECT_EQ(circuit.route, plain.route);
        EXPECT_EQ(circuit.columns, plain.columns);
        // The rows have to match exactly, so differences in trailing blanks must be gone by the
        // time the file is read.
        EXPECT_EQ(circuit.rows, plain.rows);
        EXPECT_EQ(circuitTag(circuit), circuitTag(plain));
        EXPECT_EQ(circuitFromFile(circuit, "little_box", c.text, 14.0f, 28.0f).tag, plainCircuit.tag);
    }
}

TEST(CircuitReader, TellsEveryProblemWithTheLineAndColumnAnEditorShows)
{
    struct Case {
        std::string text;
        std::string problems;
    };
    // One column over the limit of 300. The problem is told at column 301, the first character
    // that is too many.
    const std::string wide(301, 'x');
    std::string tall;
    for (int i = 0; i < 101; ++i)
        tall += "|          |\n";
    // The top road cut by a wall where the split's column begins: quadrants 4 and 1 do not meet.
    const std::string cutTopRoad = replaced(littleBox, "|          |\n", "|     |    |\n");
    const std::string largeFile = littleBox + std::string(64 * 1024, ' ');
    // A bad value is told at its first character, so a second blank after "start:" moves the
    // column from 8 to 9. A missing key is told at the marker line, below which it can't be added.
    // A route problem points at the mark concerned: in "route: 1 2 2 1" the second 2 stands at
    // column 12. A start on a wall is told at its cell in the picture, not at its key: column 0,
    // row 1 is 9:1.
    const Case cases[] = {
        {"", "1:1: the file is empty\n"},
        {"\n \n\t\n", "1:1: the file is empty\n"},
        {replaced(littleBox, "circuit: 1", "circuit: 2"), "1:1: the first line must be \"tolvenkix-circuit: 1\"\n"},
        {"\n" + littleBox, "1:1: the first line must be \"tolvenkix-circuit: 1\"\n"},
        {replaced(littleBox, "---\n", ""), "7:1: there is no line \"---\" before the picture\n"},
        {replaced(littleBox, "route: 1 2 3 4 1\n", ""), "6:1: the key route is missing; add it above this line\n"},
        {replaced(littleBox, "name: Little Box\n", "  name Little Box\n"),
         "2:3: this line is not a \"key: value\" line\n7:1: the key name is missing; add it above this line\n"},
        {replaced(littleBox, "name:", "colour: red\nname:"),
         "2:1: the key \"colour\" is unknown; the keys are name, start, facing, split, route and author\n"},
        {replaced(littleBox, "facing: left\n", "facing: left\nstart: 4 1\n"),
         "5:1: the key start is given twice, first on line 3\n"},
        {replaced(littleBox, "Little Box", ""), "2:7: the name must be 1 to 40 printable ASCII characters\n"},
        {replaced(littleBox, "Little Box", std::string(41, 'x')),
         "2:7: the name must be 1 to 40 printable ASCII characters\n"},
        {replaced(littleBox, "Little Box", "Little\tBox"),
         "2:7: the name must be 1 to 40 printable ASCII characters\n"},
        {replaced(littleBox, "start: 3 1", "start: 3"),
         "3:8: the start must be a column and a row, as in \"start: 8 1\"\n"},
        {replaced(littleBox, "start: 3 1", "start: 3 -1"),
         "3:8: the start must be a column and a row, as in \"start: 8 1\"\n"},
        {replaced(littleBox, "start: 3 1", "start:  3 99999999999999999999"),
         "3:9: the start must be a column and a row, as in \"start: 8 1\"\n"},
        {replaced(littleBox, "facing: left", "facing: north"), "4:9: the facing must be left, right, up or down\n"},
        {replaced(littleBox, "split: 6 3", "split: six three"),
         "5:8: the split must be a column and a row, as in \"split: 9 4\"\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1,2,3,4,1"),
         "6:8: the route must be quadrant numbers separated by blanks\n"},
        {header + "---\n", "8:1: the picture is empty\n"},
        {header + "---\n  \n\n", "8:1: the picture is empty\n"},
        {header + "---\n" + wide + "\n", "8:301: the picture is wider than 300 columns\n"},
        {header + "---\n" + tall, "108:1: the picture is taller than 100 rows\n"},
        {replaced(littleBox, "|   |  |   |", "|   |\t |   |"),
         "11:6: a tab in the picture has no width of its own; draw with blanks\n"},
        {replaced(littleBox, "|   |  |   |", "|   |\xc3\xa9 |   |"),
         "11:6: a character outside printable ASCII in the picture\n"},
        {replaced(littleBox, "start: 3 1", "start: 12 1"),
         "3:8: the start is outside the picture of 12 columns by 7 rows\n"},
        {replaced(littleBox, "start: 3 1", "start: 3 7"),
         "3:8: the start is outside the picture of 12 columns by 7 rows\n"},
        {replaced(littleBox, "start: 3 1", "start: 0 1"), "9:1: the start is on a wall character '|'\n"},
        {replaced(littleBox, "split: 6 3", "split: 6 7"),
         "5:8: the split is outside the picture of 12 columns by 7 rows\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 2 3 4 1 2"),
         "6:8: the route must begin and end in the start's quadrant, quadrant 1\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1 2 2 1"),
         "6:12: the route must not name the same quadrant twice in a row\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1 5 1"), "6:10: the route's marks must be quadrants 1 to 4\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1 2"), "6:8: the route must have 3 to 16 marks\n"},
        {largeFile, "15:" + std::to_string(64 * 1024 - littleBox.size() + 1) + ": the file is larger than 64 KB\n"},
        // Lap checks, on the cells: every quadrant of the route reached, each step across road.
        {replaced(replaced(littleBox, "split: 6 3", "split: 11 3"), "route: 1 2 3 4 1", "route: 1 4 1"),
         "6:10: no road from the start reaches quadrant 4\n"},
        {replaced(cutTopRoad, "route: 1 2 3 4 1", "route: 1 2 3 4 1"),
         "6:16: no road from the start crosses from quadrant 4 to quadrant 1\n"},
        {replaced(littleBox, "route: 1 2 3 4 1", "route: 1 3 1"),
         "6:10: the route goes from quadrant 1 to quadrant 3, which meet only at the split's corner\n"},
        // Several problems at once, in the order of the file.
        {replaced(replaced(littleBox, "facing: left", "facing: north"), "|   |  |   |", "|   |\t |   |"),
         "4:9: the facing must be left, right, up or down\n"
         "11:6: a tab in the picture has no width of its own; draw with blanks\n"},
    };
    for (const Case& c : cases) {
        // Only the beginning of the text is traced, as one of the cases is larger than 64 KB.
        SCOPED_TRACE(c.text.substr(0, 200));
        const CircuitReading reading = readCircuit(c.text);
        EXPECT_FALSE(reading.circuit);
        // The whole text is compared, so a further problem that follows from the first one would
        // fail the case as well.
        EXPECT_EQ(problemsOf(reading), c.problems);
    }
    // The same cut road lapped the other way round is usable: the road crosses from 1 to 2 and on.
    EXPECT_TRUE(readCircuit(replaced(cutTopRoad, "route: 1 2 3 4 1", "route: 1 2 3 2 1")).circuit);
}

TEST(CircuitReader, TheAuthorsTimeIsSecondsWithUpToThreeDecimals)
{
    struct Case {
        const char* value;
        std::optional<std::uint32_t> ms;
    };
    // The value becomes whole milliseconds: "39.5" is 39500 and "0.001" is 1, the smallest time
    // allowed. The largest, 999999.999 s, gives 999999999 and still fits 32 bits. Zero, a bare
    // point at either end, a fourth decimal, a sign, a comma and a unit are refused.
    const Case cases[] = {
        {"39.5", 39500},        {"41.250", 41250},          {"  41.25\t", 41250},      {"7", 7000},
        {"0.001", 1},           {"999999.999", 999999999u}, {"0", std::nullopt},       {"0.000", std::nullopt},
        {"39.", std::nullopt},  {".5", std::nullopt},       {"39.5000", std::nullopt}, {"-39.5", std::nullopt},
        {"39,5", std::nullopt}, {"1000000", std::nullopt},  {"39.5 s", std::nullopt},  {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CircuitReading reading =
            readCircuit(replaced(littleBox, "facing:", "author:" + std::string(c.value) + "\nfacing:"));
        if (c.ms) {
            ASSERT_TRUE(reading.circuit) << problemsOf(reading);
            EXPECT_EQ(reading.circuit->authorMs, c.ms);
            // The time also has to reach the Circuit, not just the file as read.
            EXPECT_EQ(circuitFromFile(*reading.circuit, "little_box", littleBox, 14.0f, 28.0f).authorMs, c.ms);
            // How fast it was driven is not what is driven: the ghosts stay.
            EXPECT_EQ(circuitTag(*reading.circuit), circuitTag(*readCircuit(littleBox).circuit));
        } else {
            EXPECT_EQ(problemsOf(reading), "4:8: the author's time must be seconds above 0 with up to three "
                                           "decimals, as in \"author: 39.5\"\n");
        }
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
        // The quadrants run from 1 at the top left down to 2, across to 3 and up to 4. A cell in
        // the split's column counts as right of it, and one in the split's row as below it.
        EXPECT_EQ(quadrantOfCell(c.start, {6, 3}), c.quadrant);
        // The same as the race's own quadrants for the cell's centre in any cell size.
        const float width = 14.0f;
        const float height = 28.0f;
        // A cell's centre is half a cell away from the nearest split line, so rounding can't move
        // it into another quadrant. For cell (5, 2) the centre is (77, 70) and the split (84, 84),
        // which gives quadrant 1.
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
    // The third route has exactly 16 marks and the one with only 1 and 4 has 17. {1, 1} breaks two
    // rules, and the length is the one told. The third route ends with a step from 3 to 1 and
    // still passes: this rule looks at the numbers alone, while reading a file also refuses
    // quadrants that meet only at the split's corner.
    const Case cases[] = {
        {{1, 2, 1}, ""},
        {{1, 2, 1, 2, 3, 4, 1}, ""},
        {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 1}, ""},
        {{1, 1}, "the route must have 3 to 16 marks"},
        {{}, "the route must have 3 to 16 marks"},
        {{1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1}, "the route must have 3 to 16 marks"},
        {{1, 5, 1}, "the route's marks must be quadrants 1 to 4"},
        {{1, 0, 1}, "the route's marks must be quadrants 1 to 4"},
        {{2, 3, 2}, "the route must begin and end in the start's quadrant, quadrant 1"},
        {{1, 2, 3}, "the route must begin and end in the start's quadrant, quadrant 1"},
        {{1, 2, 2, 1}, "the route must not name the same quadrant twice in a row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.route));
        // An empty text means that the route is usable.
        EXPECT_EQ(routeProblem(c.route, 1), c.problem);
    }
}

TEST(LapRouteRule, AGivenRouteIsFollowedByItsOwnMarks)
{
    // All marks get the same time, so the order of the quadrants alone decides.
    const auto log = [](const Route& quadrants) {
        std::vector<QuadrantMark> marks;
        for (const std::int32_t quadrant : quadrants)
            marks.emplace_back(quadrant, "00:00:00");
        return marks;
    };
    const Route route{1, 4, 3, 2, 1};
    EXPECT_TRUE(followsLapRoute(log({1, 4, 3, 2, 1}), route));
    // Marks after a finished lap do no harm; the route only has to match from the first mark on.
    EXPECT_TRUE(followsLapRoute(log({1, 4, 3, 2, 1, 4}), route));
    EXPECT_FALSE(followsLapRoute(log({1, 4, 3, 2}), route));
    // The quadrants are the same ones, but passed in the opposite direction, so this is not a lap.
    EXPECT_FALSE(followsLapRoute(log({1, 2, 3, 4, 1}), route));
    EXPECT_FALSE(followsLapRoute(log({1, 2, 1, 2, 3, 4, 1}), route));
    // An empty route has to be turned down explicitly, since as a beginning it would match every
    // log.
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
        // The tolerance of 0.02 lets the heading be off by about one degree, while the glyph's
        // angle below is held to 1e-6.
        EXPECT_NEAR(std::cos(pose.heading), c.dx, 0.02);
        EXPECT_NEAR(std::sin(pose.heading), c.dy, 0.02);
        EXPECT_EQ(pose.glyphRotation, c.glyphRotation);
        // The glyph's direction on screen is the heading's, as steering keeps them.
        const double glyph = static_cast<double>(pose.glyphRotation) * 3.141592653589793 / 180.0;
        EXPECT_NEAR(std::cos(glyph), c.dx, 1e-6);
        EXPECT_NEAR(std::sin(glyph), c.dy, 1e-6);
    }
    // Left must give the built-in values exactly, not just nearly, so that both ways of starting a
    // car agree.
    EXPECT_EQ(startPose(Facing::left).heading, carStartHeading);
    EXPECT_EQ(startPose(Facing::left).glyphRotation, carStartGlyphRotation);
}

TEST(CircuitFiles, EachCircuitKeepsItsOwnTableAndGhostBesideTheBuiltInOnes)
{
    // The stem of the circuit's file sets its table and its ghost apart from those of other
    // circuits; the built-in circuit's names have no such part.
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
    // The fixed route is copied into a vector so that it can be compared with the circuit's own.
    EXPECT_EQ(circuit.route, Route(lapRoute.begin(), lapRoute.end()));
}

TEST(CircuitFiles, AFileCircuitLiesInTheDrawnCellsAndIsNamedByWhatItDrawsAndRules)
{
    const CircuitFile file = *readCircuit(littleBox).circuit;
    const Circuit circuit = circuitFromFile(file, "little_box", littleBox, 14.0f, 28.0f);
    EXPECT_FALSE(circuit.builtIn());
    // The car starts in the middle of its cell: column 3, row 1 gives (49, 42) with cells of 14 by
    // 28. The split is a cell's top-left corner instead, so it gets no half cell and lies at (84,
    // 84).
    EXPECT_EQ(circuit.startX, 3.5f * 14.0f);
    EXPECT_EQ(circuit.startY, 1.5f * 28.0f);
    EXPECT_EQ(circuit.splitX, 6 * 14.0f);
    EXPECT_EQ(circuit.splitY, 3 * 28.0f);
    // The rows are joined by line feeds, with none after the last row.
    EXPECT_EQ(circuit.picture, picture.substr(0, picture.size() - 1));
    EXPECT_EQ(circuit.highScoreFile, "high_scores-little_box.txt");
    EXPECT_EQ(circuit.tag, circuitTag(file));
    EXPECT_NE(circuit.tag, builtInCircuit().tag);
    // One change for the name, the start, the facing, the split, the route and the walls each.
    // Every changed file must still be usable, as only then does it have a tag to compare. The
    // last change narrows the right-hand road in one row from three columns to two, so a lap is
    // still possible.
    const std::string changes[][2] = {
        {"Little Box", "Little Box 2"}, {"start: 3 1", "start: 4 1"},         {"facing: left", "facing: right"},
        {"split: 6 3", "split: 6 4"},   {"route: 1 2 3 4 1", "route: 1 2 1"}, {"|   |  |   |", "|   |  |  -|"},
    };
    for (const auto& [from, to] : changes) {
        SCOPED_TRACE(to);
        const std::string changed = replaced(littleBox, from, to);
        const CircuitReading reading = readCircuit(changed);
        ASSERT_TRUE(reading.circuit) << problemsOf(reading);
        EXPECT_NE(circuit.tag, circuitFromFile(*reading.circuit, "little_box", changed, 14.0f, 28.0f).tag);
    }
}

// A ghost an earlier game saved names its circuit by the fingerprint of the file's bytes; for a file
// that has not changed since, it is still the circuit's ghost.
TEST(CircuitFiles, AGhostSavedUnderTheOldTagOfAnUnchangedFileIsRaced)
{
    // The extra blanks change the bytes of the file but not the circuit. This sets the two tags
    // apart: the tag is that of the small file, while the legacy tag belongs to these bytes only.
    const std::string saved = replaced(littleBox, "start: 3 1", "start:  3 1 ");
    const Circuit circuit = circuitFromFile(*readCircuit(saved).circuit, "little_box", saved, 14.0f, 28.0f);
    EXPECT_EQ(circuit.legacyTag, fingerprint(saved));
    EXPECT_NE(circuit.legacyTag, circuit.tag);
    EXPECT_TRUE(builtInCircuit().legacyTag.empty());

    const TemporaryFolder folder;
    const std::string path = (folder.path() / "ghost-little_box.txt").string();
    Ghost ghost;
    // Points, time and marks have to agree: 100000 - 30000 ms is 70000 points, and the last mark,
    // back in quadrant 1, is set at 30000 ms.
    ghost.points = 70000;
    ghost.lapMs = 30000;
    ghost.marks = {{1, 0}, {2, 10000}, {3, 15000}, {4, 22000}, {1, 30000}};
    ghost.path = {{0, circuit.startX, circuit.startY, 180.0f}, {30000, circuit.startX, circuit.startY, 180.0f}};
    struct Case {
        std::string savedFor;
        bool raced;
    };
    // The third tag is the fingerprint of the small file. It draws the same circuit, but its bytes
    // are not the saved ones, so a ghost under that tag is refused.
    const Case cases[] = {{circuit.tag, true}, {circuit.legacyTag, true}, {fingerprint(littleBox), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedFor);
        ghost.circuit = c.savedFor;
        // The same file is written anew for each case, and only the circuit it names differs.
        writeFile(path, ghostText(ghost));
        const GhostReading reading = readGhostFile(path, circuit.tag, circuit.legacyTag);
        EXPECT_EQ(reading.ghost.has_value(), c.raced);
        EXPECT_EQ(reading.problem, c.raced ? "" : "made on another circuit");
    }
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
    // Not a number, infinity and values such as 1e30 have no valid conversion to an integer in
    // C++, so they must be sorted out before a column or a row is worked out from them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The column is x / 14 and the row y / 28, both rounded down: 13.9 is still column 0 and 14.0
    // is column 1. Each cell owns its left and top edge, so 168.0 is already column 12 and
    // outside. Everything outside the picture counts as wall, which keeps a car from leaving it.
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
    // The second file is written first, so that the order found below can't simply be the order of
    // writing.
    writeFile(folder.path() / "b_second.txt", littleBox);
    writeFile(folder.path() / "a_first.txt", replaced(littleBox, "Little Box", "First"));
    writeFile(folder.path() / "c_broken.txt", replaced(littleBox, "facing: left", "facing: sideways"));
    writeFile(folder.path() / "d_huge.txt", littleBox + std::string(64 * 1024, ' '));
    // A file with another ending is passed over without a message. One that ends in ".TXT" gets a
    // line, because it is close enough to be meant as a circuit.
    writeFile(folder.path() / "notes.md", littleBox);
    writeFile(folder.path() / "upper.TXT", littleBox);
    std::filesystem::create_directory(folder.path() / "folder.txt");
    std::ostringstream messages;
    const std::vector<FoundCircuit> found = findCircuits(folder.path(), messages);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].stem, "a_first");
    EXPECT_EQ(found[0].file.name, "First");
    EXPECT_EQ(found[1].stem, "b_second");
    // The text is kept next to what was read from it, since the legacy tag is made from the file's
    // exact bytes.
    EXPECT_EQ(found[1].text, littleBox);
    const std::string prefix = folder.path().string() + "/";
    // Names that are refused unread come first, then the files that were read and refused, each
    // group in name order. That is why "folder.txt" stands before "c_broken.txt". A problem inside
    // a file is told with its line and column, one about the file as a whole without them.
    EXPECT_EQ(messages.str(), prefix + "folder.txt: not read: not a regular file\n" + prefix +
                                  "upper.TXT: not read: a circuit file's name ends in \".txt\" in lower case\n" +
                                  prefix + "c_broken.txt:4:9: the facing must be left, right, up or down\n" + prefix +
                                  "d_huge.txt: not read: the file is larger than 64 KB\n");

    std::ostringstream none;
    // A folder that does not exist is no error: it has no circuits and gives no message.
    EXPECT_TRUE(findCircuits(folder.path() / "missing", none).empty());
    EXPECT_EQ(none.str(), "");
}

TEST(CircuitFolder, AtMostAHundredFilesAreRead)
{
    const TemporaryFolder folder;
    for (int i = 0; i < 102; ++i) {
        const std::string number = std::to_string(i);
        // The zeros in front make the name order the order of the numbers: 7 becomes "c007.txt".
        // Without them "c100.txt" would sort before "c2.txt", and other files would be left over.
        writeFile(folder.path() / ("c" + std::string(3 - number.size(), '0') + number + ".txt"), littleBox);
    }
    std::ostringstream messages;
    EXPECT_EQ(findCircuits(folder.path(), messages).size(), 100u);
    const std::string prefix = folder.path().string() + "/";
    // The limit is applied in name order, so the last two names are left out, and each is told on
    // a line of its own.
    EXPECT_EQ(messages.str(), prefix + "c100.txt: not read: only the first 100 circuit files are read\n" + prefix +
                                  "c101.txt: not read: only the first 100 circuit files are read\n");
}

} // namespace

namespace {

TEST(ShippedCircuitFiles, PassTheCheckAndTheBenchmarksIsAsLargeAsAllowed)
{
    const std::filesystem::path shipped = assetsDirectory() / circuitFolder;
    std::ostringstream messages;
    const std::vector<FoundCircuit> found = findCircuits(shipped, messages);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(messages.str(), "");

    // This file lies outside the folder of circuits, so findCircuits does not come across it and
    // it has to be added by hand.
    const std::string largestPath = (assetsDirectory() / "../tools/bench/largest_circuit.txt").string();
    std::vector<std::string> files{largestPath};
    for (const FoundCircuit& circuit : found) {
        // A found circuit carries only the stem of its file name; folder and ending are put back
        // for the check.
        files.push_back((shipped / (circuit.stem + circuitFileExtension)).string());
        // They show the way: a start line under the start, and arrows along the road; and a target.
        EXPECT_EQ(circuit.file.rows[circuit.file.start.row][circuit.file.start.column], ':') << circuit.stem;
        EXPECT_NE(circuit.text.find_first_of("<>^v"), std::string::npos) << circuit.stem;
        EXPECT_TRUE(circuit.file.authorMs) << circuit.stem << " has no author's time";
    }
    std::ostringstream report;
    std::ostringstream errors;
    // One answer stands for all the files together, and the report printed on failure tells which
    // one was refused.
    EXPECT_EQ(checkCircuitFiles(files, report, errors), checkAllUsable) << report.str();
    EXPECT_EQ(errors.str(), "");

    const CircuitReading largest = readCircuit(readFile(largestPath));
    ASSERT_TRUE(largest.circuit) << problemsOf(largest);
    // The limits are inclusive: a picture of the full width and the full height still has to be
    // read as usable. If either limit grows, this file has to grow with it, or it no longer shows
    // the largest case.
    EXPECT_EQ(largest.circuit->columns, circuitMaxColumns);
    EXPECT_EQ(largest.circuit->rows.size(), circuitMaxRows);
}

} // namespace
