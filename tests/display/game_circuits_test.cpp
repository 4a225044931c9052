// A real game on the shipped circuits: laps by each circuit's route, C through them all, their own
// tables, and the map of a circuit larger than the view.

#include "game.hpp"

#include "car_tuning.hpp"
#include "circuit.hpp"
#include "circuit_map.hpp"
#include "ghost.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "settings.hpp"
#include "track_map.hpp"

#include "files.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;

// Seconds handed to each runFrame call. Tests that wait for time to pass count frames with it: 100
// frames make the three seconds a circuit's name stays up.
constexpr float frame = 0.03f;
// In name order, because the first test expects the stem at i to be circuit i + 1, with the
// built-in circuit at 0. A stem added here must keep that order.
const std::vector<std::string> shippedStems = {"hairpin_valley", "long_oval"};

// A test folder whose circuits/ holds the shipped circuits, linked as the launcher links them.
class WithShippedCircuits {
public:
    // Linking in the constructor puts the circuits in the folder before any member declared after
    // this object is built.
    WithShippedCircuits() { linkShippedCircuits(folder.path()); }

    TestFolder folder;
};

class GameCircuits : public ::testing::Test {
protected:
    void SetUp() override { game.prepareRun(); }

    // Looks a circuit up by its table's file name, which is derived from the stem, since the
    // displayed name differs ("Long Oval" for long_oval). An unknown stem fails the test but does
    // not stop it: the 0 returned is the built-in circuit, so the caller still has a valid index.
    [[nodiscard]] std::size_t indexOf(const std::string& stem) const
    {
        for (std::size_t i = 0; i < game.circuits.all().size(); ++i)
            if (game.circuits.all()[i].highScoreFile == tolvenkix::highScoreFileFor(stem))
                return i;
        ADD_FAILURE() << stem << " was not read";
        return 0;
    }

    // Checks that a switch left nothing of the race before it: picture, table, car pose,
    // quadrants, laps and clock. The checks are all EXPECTs, so one run reports each value that is
    // wrong.
    void expectAtTheStartOf(std::size_t index)
    {
        const tolvenkix::Circuit& circuit = game.circuits.all()[index];
        EXPECT_EQ(game.circuits.inUse(), index);
        EXPECT_EQ(game.trackMap, circuit.picture);
        EXPECT_EQ(game.highScoreFile, circuit.highScoreFile);
        EXPECT_EQ(game.racecar.getX(), circuit.startX);
        EXPECT_EQ(game.racecar.getY(), circuit.startY);
        EXPECT_EQ(game.racecar.getRotation(), circuit.pose.heading);
        EXPECT_EQ(game.racecar.getDrawable().getRotation(), circuit.pose.glyphRotation);
        // A fresh race has already logged the route's first quadrant at time zero, so a lap is
        // driven from the second mark on.
        EXPECT_EQ(game.quadrantLog, (std::vector<tolvenkix::QuadrantMark>{{circuit.route.front(), "00:00:000"}}));
        EXPECT_TRUE(game.lapScores.empty());
        EXPECT_EQ(game.clockText.getString(), "00:00:000");
    }

    // The road cells reached from the start, each as its centre in the world. A road that reaches
    // the picture's edge is open, and the test fails.
    std::vector<std::array<float, 2>> roadFromTheStart(const tolvenkix::Circuit& circuit)
    {
        // One flag per cell, row by row: the cell at column c and row r is at r * columns + c.
        std::vector<bool> seen(circuit.columns * circuit.rows, false);
        std::vector<std::array<std::size_t, 2>> todo;
        std::vector<std::array<float, 2>> road;
        // Dividing and cutting off the fraction gives the cell a point lies in: with cells 14
        // wide, x = 100 is 7.14 and so column 7.
        const auto column = static_cast<std::size_t>(circuit.startX / circuit.cellWidth);
        const auto row = static_cast<std::size_t>(circuit.startY / circuit.cellHeight);
        todo.push_back({column, row});
        // A cell is marked when it is put on the stack, not when it is taken off, so it can't be
        // put there twice by two neighbours.
        seen[row * circuit.columns + column] = true;
        while (!todo.empty()) {
            // Copied, not bound by reference, because the next line removes the element.
            const auto [c, r] = todo.back();
            todo.pop_back();
            // The half cell moves the point from the corner to the centre: column 7 of width 14
            // gives 7.5 * 14 = 105.
            road.push_back({(static_cast<float>(c) + 0.5f) * circuit.cellWidth,
                            (static_cast<float>(r) + 0.5f) * circuit.cellHeight});
            // This has to come before the neighbours are looked at. The indices are unsigned, so c
            // - 1 at column 0 would wrap to a huge number, and c + 1 at the last column would be
            // outside the row. Past this check all four neighbours are inside the picture.
            if (c == 0 || r == 0 || c + 1 == circuit.columns || r + 1 == circuit.rows) {
                ADD_FAILURE() << "the road is open at column " << c << ", row " << r;
                return road;
            }
            // Only the four sides, no diagonals, so the search can't slip out between two walls
            // that touch at their corners.
            for (const auto& [nc, nr] :
                 {std::array{c - 1, r}, std::array{c + 1, r}, std::array{c, r - 1}, std::array{c, r + 1}}) {
                const float x = (static_cast<float>(nc) + 0.5f) * circuit.cellWidth;
                const float y = (static_cast<float>(nr) + 0.5f) * circuit.cellHeight;
                // The game answers for the circuit in use, not for the one passed in, so the
                // caller has to switch to that circuit first.
                if (!seen[nr * circuit.columns + nc] && !game.isTrackCollision(x, y)) {
                    seen[nr * circuit.columns + nc] = true;
                    todo.push_back({nc, nr});
                }
            }
        }
        return road;
    }

    // Declared before the game, so the circuits are linked when the game's constructor runs, and
    // the folder outlives the game.
    WithShippedCircuits files;
    Game game;
};

TEST_F(GameCircuits, AStartIsOnTheBuiltInCircuitWithTheShippedOnesAfterItInNameOrder)
{
    // Fatal on a mismatch, because the loop below indexes the circuits by the number of stems.
    ASSERT_EQ(game.circuits.all().size(), 1 + shippedStems.size());
    EXPECT_TRUE(game.circuits.all()[0].builtIn());
    for (std::size_t i = 0; i < shippedStems.size(); ++i) {
        EXPECT_EQ(game.circuits.all()[i + 1].highScoreFile, tolvenkix::highScoreFileFor(shippedStems[i]));
        // The cells of the drawn text with the shipped font.
        EXPECT_EQ(game.circuits.all()[i + 1].cellWidth, 14.0f);
        EXPECT_EQ(game.circuits.all()[i + 1].cellHeight, 28.0f);
    }
    EXPECT_EQ(game.trackMap, tolvenkix::trackPicture());
    EXPECT_EQ(game.highScoreFile, tolvenkix::highScoreFileName);
    EXPECT_EQ(game.racecar.getX(), tolvenkix::carStartX);
    EXPECT_EQ(game.racecar.getY(), tolvenkix::carStartY);
    // No name shows at the start; it comes up when the circuit is switched.
    EXPECT_EQ(game.circuits.nameSeconds(), 0.0f);
}

TEST_F(GameCircuits, EachShippedCircuitIsAClosedRoadThatScoresALapByItsRoute)
{
    for (const std::string& stem : shippedStems) {
        SCOPED_TRACE(stem);
        const std::size_t index = indexOf(stem);
        // Needed before the road is searched: isTrackCollision and determineQuadrant both work on
        // the circuit in use.
        game.useCircuit(index);
        const tolvenkix::Circuit& circuit = game.circuits.all()[index];
        EXPECT_FALSE(game.isTrackCollision(circuit.startX, circuit.startY));
        const std::vector<std::array<float, 2>> road = roadFromTheStart(circuit);

        // The car set down on the road in each quadrant of the route in turn, one frame apart.
        std::int32_t ms = 0;
        // Starts at 1 because the start already logged mark 0. The last mark closes the lap, so
        // the list of laps has to be empty at the top of each pass.
        for (std::size_t mark = 1; mark < circuit.route.size(); ++mark) {
            EXPECT_TRUE(game.lapScores.empty()) << "a lap before mark " << mark;
            const std::int32_t quadrant = circuit.route[mark];
            std::vector<std::array<float, 2>> inQuadrant;
            for (const auto& cell : road)
                if (game.determineQuadrant(cell[0], cell[1]) == quadrant)
                    inQuadrant.push_back(cell);
            ASSERT_FALSE(inQuadrant.empty()) << "no road in quadrant " << quadrant;
            // The middle of the list, not of the quadrant: the cells are in the order the search
            // reached them. Any road cell of the quadrant would do.
            const auto& cell = inQuadrant[inQuadrant.size() / 2];
            game.racecar.setPosition(cell[0], cell[1]);
            // The time since the start, not since the last mark. A route of 1, 2, 3, 4, 1 takes
            // four steps and closes its lap at 20000 ms, and the score below is worked out from
            // that sum.
            ms += 5000;
            game.updateRaceProgress(sf::milliseconds(ms));
        }
        ASSERT_EQ(game.lapScores.size(), 1u);
        EXPECT_EQ(game.lapScores[0], tolvenkix::lapPoints(static_cast<std::uint32_t>(ms), 1.0f));
        // Closing the lap clears the log down to the first quadrant, which is also where the next
        // lap begins.
        EXPECT_EQ(game.quadrantLog.size(), 1u);
        EXPECT_EQ(game.quadrantLog[0].first, circuit.route.front());
    }
}

TEST_F(GameCircuits, CGoesThroughEveryCircuitAndBackToTheBuiltInStart)
{
    // Moves the car and adds a lap so that the first switch has something to reset.
    game.racecar.setPosition(300.0f, 300.0f);
    game.lapScores = {90000};
    // With two shipped circuits the presses lead to 1 and 2, and the press after the loop wraps
    // round to 0.
    for (std::size_t i = 1; i <= shippedStems.size(); ++i) {
        game.handleKeyPress(sf::Keyboard::C);
        SCOPED_TRACE(i);
        expectAtTheStartOf(i);
        EXPECT_EQ(game.circuits.nameText().getString(), game.circuits.all()[i].name);
        EXPECT_EQ(game.circuits.nameSeconds(), 3.0f);
        // Lets the new race run a little, so the next press again leaves a race under way.
        game.runFrame(frame);
        game.runFrame(frame);
    }
    game.handleKeyPress(sf::Keyboard::C);
    expectAtTheStartOf(0);
    EXPECT_EQ(game.circuits.nameText().getString(), tolvenkix::builtInCircuitName);
    EXPECT_EQ(game.racecar.getRotation(), tolvenkix::carStartHeading);
    EXPECT_EQ(game.racecar.getDrawable().getRotation(), tolvenkix::carStartGlyphRotation);
    // The name shows for three seconds of frames, then no more.
    for (int i = 0; i < 99; ++i)
        game.runFrame(frame);
    // 99 frames of 0.03 s are 2.97 s, so about 0.03 s of the name's time is left.
    EXPECT_GT(game.circuits.nameSeconds(), 0.0f);
    // One frame would reach 3.00 s, but rounding in the float sums could leave a trace above zero.
    // The second takes it to 3.03 s.
    game.runFrame(frame);
    game.runFrame(frame);
    EXPECT_LE(game.circuits.nameSeconds(), 0.0f);
    // Races left by C score nothing anywhere; only the settings remember the circuit chosen.
    EXPECT_EQ(namesIn(files.folder.path()),
              (std::set<std::string>{tolvenkix::fontFile, tolvenkix::musicFile, tolvenkix::circuitFolder,
                                     tolvenkix::settingsFileName}));
}

TEST(GameWithoutCircuits, CChangesNothing)
{
    // Has no circuits folder, so the built-in circuit is the only one and C has nowhere to go.
    const TestFolder folder;
    Game game;
    game.prepareRun();
    ASSERT_EQ(game.circuits.all().size(), 1u);
    game.racecar.setPosition(300.0f, 300.0f);
    game.lapScores = {90000};
    game.handleKeyPress(sf::Keyboard::C);
    // With one circuit C doesn't even restart the race: the car and the lap stay as they were set
    // above.
    EXPECT_EQ(game.racecar.getX(), 300.0f);
    EXPECT_EQ(game.lapScores, (std::vector<std::uint32_t>{90000}));
    EXPECT_EQ(game.circuits.nameSeconds(), 0.0f);
}

TEST_F(GameCircuits, AFinishedRaceGoesIntoTheTableOfTheCircuitItWasDrivenOn)
{
    const std::size_t index = indexOf("long_oval");
    game.useCircuit(index);
    const fs::path ownTable = files.folder.path() / "high_scores-long_oval.txt";
    writeFile(ownTable, "95000\n");
    // Three laps end a race, and the next frame records it. The race counts as its highest lap, so
    // 93000 joins the table and the other two do not.
    game.lapScores = {91000, 92000, 93000};
    game.runFrame(frame);
    ASSERT_TRUE(game.raceEnd.isRecorded());
    EXPECT_EQ(readFile(ownTable), "95000\n93000\n");

    // A race finished in the frame C is pressed in is recorded before the switch, on its own circuit.
    game.useCircuit(index);
    game.lapScores = {80000, 81000, 82000};
    game.handleKeyPress(sf::Keyboard::C);
    EXPECT_EQ(readFile(ownTable), "95000\n93000\n82000\n");
    EXPECT_FALSE(fs::exists(files.folder.path() / tolvenkix::highScoreFileName));
    EXPECT_FALSE(fs::exists(files.folder.path() / "high_scores-hairpin_valley.txt"));
}

// Each circuit reads its own ghost file, and only a ghost driven on it: the built-in circuit's
// ghost under a circuit's name is told and left alone.
TEST_F(GameCircuits, EachCircuitRacesTheGhostOfItsOwnFile)
{
    const std::size_t index = indexOf("long_oval");
    // Makes the text of a ghost file tied to the given circuit by its tag. The two path points are
    // the same place, so this ghost stands at the start for its 30 s lap. The points tell the two
    // files apart: 70000 for the oval, 60000 for the built-in circuit.
    const auto ghostOf = [](const tolvenkix::Circuit& circuit, std::uint32_t points) {
        tolvenkix::Ghost ghost;
        ghost.circuit = circuit.tag;
        ghost.points = points;
        ghost.lapMs = 30000;
        ghost.marks = {{1, 0}, {2, 7000}, {3, 15000}, {4, 22000}, {1, 30000}};
        ghost.path = {{0, circuit.startX, circuit.startY, 180.0f}, {30000, circuit.startX, circuit.startY, 180.0f}};
        return tolvenkix::ghostText(ghost);
    };
    const fs::path ownGhost = files.folder.path() / "ghost-long_oval.txt";
    writeFile(ownGhost, ghostOf(game.circuits.all()[index], 70000));
    writeFile(files.folder.path() / tolvenkix::ghostFileName, ghostOf(game.circuits.all()[0], 60000));

    // The game was built before these files were written, so a new race is needed for the ghost to
    // be read.
    game.startNewRace();
    ASSERT_TRUE(game.ghost.run().stored);
    EXPECT_EQ(game.ghost.run().stored->points, 60000u);
    game.useCircuit(index);
    EXPECT_EQ(game.circuits.current().ghostFile, "ghost-long_oval.txt");
    ASSERT_TRUE(game.ghost.run().stored);
    EXPECT_EQ(game.ghost.run().stored->points, 70000u);

    const std::string builtInsGhost = ghostOf(game.circuits.all()[0], 60000);
    writeFile(ownGhost, builtInsGhost);
    // The oval is already in use, but choosing it again restarts the race and reads its ghost file
    // anew, now with the wrong tag in it.
    game.useCircuit(index);
    EXPECT_FALSE(game.ghost.run().stored) << "a ghost driven on another circuit was raced";
    EXPECT_EQ(readFile(ownGhost), builtInsGhost);
}

// The map's own wall colour, and the dots drawn opaque over the see-through road.
bool isMapWall(sf::Color c)
{
    // Each channel may be off by 8: for a wall value of 100, 92 to 108 pass. Alpha is not
    // compared.
    const auto near = [](sf::Uint8 a, sf::Uint8 b) { return std::abs(int(a) - int(b)) <= 8; };
    return near(c.r, tolvenkix::mapWallColor.r) && near(c.g, tolvenkix::mapWallColor.g) &&
           near(c.b, tolvenkix::mapWallColor.b);
}

// Three times the tolerance of the wall check, for single pixels looked up where a dot is
// expected. Alpha is not compared here either.
bool looksLike(sf::Color c, sf::Color expected)
{
    return std::abs(int(c.r) - int(expected.r)) <= 24 && std::abs(int(c.g) - int(expected.g)) <= 24 &&
           std::abs(int(c.b) - int(expected.b)) <= 24;
}

const sf::IntRect mapArea(static_cast<int>(tolvenkix::mapAreaLeft), static_cast<int>(tolvenkix::mapAreaTop),
                          static_cast<int>(tolvenkix::mapAreaSize), static_cast<int>(tolvenkix::mapAreaSize));

// Adds an X11 session to the circuits fixture, so a test can check the pixels the window really
// shows instead of the game's own state.
class GameCircuitMap : public GameCircuits {
protected:
    // Frames until the window shows one that passes the check, within a generous limit; the last
    // picture either way.
    Screenshot frameWhere(const std::function<bool(const Screenshot&)>& check)
    {
        using namespace std::chrono_literals;
        const tolvenkix::testing::WindowId window = game.window.getSystemHandle();
        std::optional<Screenshot> shot;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // The game runs on while the test waits, so what a check looks for must stay true over
            // many frames.
            game.runFrame(frame);
            // X reads back only what is on the screen.
            if (x11.isViewable(window) && !x11.isWhollyOnScreen(window))
                x11.moveWindow(window, 0, 0);
            // Replaces the last picture even when the capture fails, so only the final attempt
            // counts once time runs out.
            shot = x11.capture(window);
            if (shot && check(*shot))
                return *shot;
            std::this_thread::sleep_for(30ms);
        }
        EXPECT_TRUE(shot) << "no picture of the window";
        // The caller gets an image in any case: a run without a picture has already failed above,
        // and an empty one stands in here.
        return shot ? *shot : Screenshot(sf::Image());
    }

    [[nodiscard]] static sf::Color at(const Screenshot& shot, sf::Vector2f point)
    {
        return shot.pixel(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y));
    }

    X11Session x11;
};

TEST_F(GameCircuitMap, ACircuitLargerThanTheViewHasAMapWithTheCarAndTheGhostOnIt)
{
    const std::size_t index = indexOf("long_oval");
    game.useCircuit(index);
    const tolvenkix::Circuit& circuit = game.circuits.all()[index];
    ASSERT_TRUE(game.circuits.hasMap());
    const tolvenkix::MapLayout layout = tolvenkix::mapLayout(circuit);
    // The oval is wider than tall: the map spans the area's width and stands on its bottom edge.
    EXPECT_EQ(layout.width, 240u);
    // The top moves with the height, so the sum is what shows that the map stands on the bottom
    // edge.
    EXPECT_EQ(layout.top + static_cast<float>(layout.height), 800.0f);

    const sf::Vector2f startDot = tolvenkix::mapPoint(layout, circuit.startX, circuit.startY);
    const auto carDotAtStart = [&](const Screenshot& shot) {
        return looksLike(at(shot, startDot), tolvenkix::mapCarColor);
    };
    const Screenshot atStart = frameWhere(carDotAtStart);
    // Saved before the assertion, so the picture is there to look at when the assertion fails.
    saveScreenshot(atStart, "map-at-the-start");
    ASSERT_TRUE(carDotAtStart(atStart)) << "no car dot on the map at the start";
    // The oval's walls drawn small: their length in pixels, far more than a dot.
    EXPECT_GT(atStart.countPixels(mapArea, isMapWall), 400u);
    EXPECT_EQ(atStart.countPixels(sf::IntRect(0, 0, 1000, 560), isMapWall), 0u) << "map colours outside its corner";

    // The car on the bottom straight, and the ghost at the start: each dot where its car is.
    game.racecar.setPosition(circuit.startX + 20.0f * circuit.cellWidth, circuit.startY + 17.0f * circuit.cellHeight);
    // Both path points are the start, and the lap of 60 s is longer than the 20 s frameWhere may
    // wait, so the ghost's dot stays put while the frames run.
    tolvenkix::Ghost ghost;
    ghost.circuit = circuit.tag;
    ghost.points = 70000;
    ghost.lapMs = 60000;
    ghost.path = {{0, circuit.startX, circuit.startY, 180.0f}, {60000, circuit.startX, circuit.startY, 180.0f}};
    // A copy of the current run with only its stored ghost replaced, then started directly, so no
    // ghost file is needed.
    tolvenkix::GhostRun run = game.ghost.run();
    run.stored = ghost;
    game.ghost.startRace(run);
    // Worked out once, before any frame is drawn, so the check relies on the car standing still.
    // It is 20 columns and 17 rows from the start, 280 by 476 in the world, which keeps its dot
    // clear of the ghost's.
    const sf::Vector2f carDot = tolvenkix::mapPoint(layout, game.racecar.getX(), game.racecar.getY());
    const auto bothDots = [&](const Screenshot& shot) {
        return looksLike(at(shot, carDot), tolvenkix::mapCarColor) &&
               looksLike(at(shot, startDot), tolvenkix::mapGhostColor);
    };
    const Screenshot moved = frameWhere(bothDots);
    saveScreenshot(moved, "map-car-and-ghost");
    EXPECT_TRUE(bothDots(moved)) << "the dots are not where the car and the ghost are";
}

TEST_F(GameCircuitMap, TheBuiltInCircuitAndACircuitThatFitsHaveNone)
{
    const std::string fits = readFile(assetsDirectory() / tolvenkix::circuitFolder / "long_oval.txt");
    // The oval's first 70 columns, closed by a wall on the right: 980 by 672 of the view.
    tolvenkix::CircuitFile small = *tolvenkix::readCircuit(fits).circuit;
    // Has to agree with the rows below: 69 characters kept and one wall added make 70.
    small.columns = 70;
    for (std::string& row : small.rows)
        row = row.substr(0, 69) + "|";
    const tolvenkix::Circuit circuit = tolvenkix::circuitFromFile(small, "small", fits, 14.0f, 28.0f);
    EXPECT_FALSE(tolvenkix::circuitHasMap(circuit));
    // Goes to the end of the list, which is why the loop below finds it at size() - 1.
    game.circuits.add(circuit);

    // Waits for a picture with something in it, as a window still black would have no map pixels
    // either and prove nothing.
    const auto drawn = [](const Screenshot& shot) { return !shot.isAllBlack(); };
    for (const std::size_t index : {std::size_t{0}, game.circuits.all().size() - 1}) {
        SCOPED_TRACE(index);
        game.useCircuit(index);
        EXPECT_FALSE(game.circuits.hasMap());
        const Screenshot shot = frameWhere(drawn);
        EXPECT_FALSE(shot.isAllBlack()) << "nothing drawn";
        EXPECT_EQ(shot.countPixels(mapArea, isMapWall), 0u) << "a map on a circuit that fits in the view";
    }
}

} // namespace
