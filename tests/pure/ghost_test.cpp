/*
 * Covers a ghost lap from recording to replay: its text form, its file on disk, the pose at a
 * given lap time, and the choice of which lap to keep. One sample lap and its exact text serve as
 * the base; the format tests compare the two directly, and the rejection table damages the text
 * one piece at a time. The file tests work in a temporary folder and follow a read with a store,
 * since an unusable file must be set aside before it is replaced.
 */
#include "ghost.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix;
using namespace tolvenkix::testing;

// The same digits are written out in knownText, so the two must be changed together.
const std::string circuit = "00112233445566ff";

Ghost knownLap()
{
    return Ghost{circuit,
                 61234,
                 2000,
                 {{1, 0}, {2, 700}, {1, 2000}},
                 {{0, 1000.0f, 80.0f, 180.0f}, {1000, 1200.5f, 80.0f, 350.0f}, {2000, 1200.5f, 280.25f, 10.0f}}};
}

// Must match knownLap value for value. The writer is compared with it byte for byte, so a change
// of spacing, line order or number style breaks the test.
const std::string knownText = "tolvenkix-ghost 1\n"
                              "circuit 00112233445566ff\n"
                              "points 61234\n"
                              "time 2000\n"
                              "marks 3\n"
                              "1 0\n2 700\n1 2000\n"
                              "path 3\n"
                              "0 1000 80 180\n1000 1200.5 80 350\n2000 1200.5 280.25 10\n";

// The sizes are asserted before the loops because b is indexed up to a's size. A failed ASSERT
// leaves only this helper, and the calling test carries on. Floats are compared exactly, with no
// tolerance.
void expectSameGhost(const Ghost& a, const Ghost& b)
{
    EXPECT_EQ(a.circuit, b.circuit);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.lapMs, b.lapMs);
    ASSERT_EQ(a.marks.size(), b.marks.size());
    for (std::size_t i = 0; i < a.marks.size(); ++i) {
        EXPECT_EQ(a.marks[i].quadrant, b.marks[i].quadrant);
        EXPECT_EQ(a.marks[i].lapMs, b.marks[i].lapMs);
    }
    ASSERT_EQ(a.path.size(), b.path.size());
    for (std::size_t i = 0; i < a.path.size(); ++i) {
        EXPECT_EQ(a.path[i].lapMs, b.path[i].lapMs);
        EXPECT_EQ(a.path[i].x, b.path[i].x);
        EXPECT_EQ(a.path[i].y, b.path[i].y);
        EXPECT_EQ(a.path[i].rotation, b.path[i].rotation);
    }
}

TEST(GhostFile, WritesTheKnownTextAndReadsItBackExactly)
{
    EXPECT_EQ(ghostText(knownLap()), knownText);
    std::string problem;
    const std::optional<Ghost> read = parseGhost(knownText, problem);
    ASSERT_TRUE(read) << problem;
    expectSameGhost(*read, knownLap());

    // Floats that print with many digits come back bit for bit.
    Ghost awkward = knownLap();
    // None of these three values has a short exact decimal form, so a writer that printed too few
    // digits would read back a different float.
    awkward.path[1].x = 1234.5677f;
    awkward.path[1].y = -0.1f;
    awkward.path[1].rotation = 359.99997f;
    const std::optional<Ghost> again = parseGhost(ghostText(awkward), problem);
    ASSERT_TRUE(again) << problem;
    expectSameGhost(*again, awkward);
}

TEST(GhostFile, RejectsEveryDamagedOrOutOfRangeText)
{
    // Changes only the first match. If the pattern is not in knownText, find gives npos and
    // replace throws std::out_of_range, so a row cannot quietly test the undamaged text.
    const auto replaced = [](const std::string& from, const std::string& to) {
        std::string text = knownText;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // Wrong counts are caught by what follows them: with "marks 4" the line "path 3" stands where
    // a fourth mark should be, and with "path 2" the third sample is left over as extra text. The
    // bounds are tested just past the limit, as with 100001 points or 86400001 ms, one more than a
    // day holds.
    const Case cases[] = {
        {"empty", ""},
        {"another format", replaced("tolvenkix-ghost", "tolvenkix-scores")},
        {"another version", replaced("ghost 1", "ghost 2")},
        {"cut short in the path", knownText.substr(0, knownText.size() - 12)},
        {"last line without its line feed", knownText.substr(0, knownText.size() - 1)},
        {"more after the path", knownText + "3000 1 1 1\n"},
        {"more path lines than counted", replaced("path 3", "path 2")},
        {"fewer mark lines than counted", replaced("marks 3", "marks 4")},
        {"no marks", replaced("marks 3\n1 0\n2 700\n1 2000\n", "marks 0\n")},
        {"circuit not hex", replaced("00112233445566ff", "00112233445566FG")},
        {"points past the most a lap earns", replaced("points 61234", "points 100001")},
        {"negative points", replaced("points 61234", "points -1")},
        {"lap time past a day", replaced("time 2000", "time 86400001")},
        {"quadrant 5", replaced("2 700", "5 700")},
        {"mark after the lap's end", replaced("2 700", "2 2001")},
        {"marks out of order", replaced("1 2000\n", "1 600\n")},
        {"path running backwards", replaced("1000 1200.5", "2001 1200.5")},
        {"path past the lap's end", replaced("2000 1200.5 280.25", "2500 1200.5 280.25")},
        {"coordinate not finite", replaced("1200.5 80", "nan 80")},
        {"coordinate infinite", replaced("1200.5 80", "inf 80")},
        {"coordinate far off", replaced("1200.5 80", "1200.5 2e6")},
        {"rotation past a full turn", replaced("80 350", "80 361")},
        {"negative rotation", replaced("80 350", "80 -1")},
        {"a plus sign", replaced("points 61234", "points +61234")},
        {"two spaces", replaced("1000 1200.5", "1000  1200.5")},
        {"trailing space", replaced("1 0\n", "1 0 \n")},
        {"carriage returns", replaced("points 61234\n", "points 61234\r\n")},
        {"a letter in a number", replaced("time 2000", "time 2000ms")},
        {"count past the bound", replaced("path 3", "path 250001")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Fresh for each row, so a message left by an earlier row cannot satisfy the check below.
        std::string problem;
        EXPECT_FALSE(parseGhost(testCase.text, problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST(GhostFile, AFileThatCannotBeUsedIsToldAndKeptByteForByteBeforeANewGhostReplacesIt)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / ghostFileName;
    // A missing file is reported as not present, which is distinct from a present file that gives
    // no ghost.
    EXPECT_FALSE(readGhostFile(file.string(), circuit).present);

    writeFile(file, knownText);
    const GhostReading valid = readGhostFile(file.string(), circuit);
    EXPECT_TRUE(valid.present && valid.ghost && valid.problem.empty()) << valid.problem;

    struct Case {
        const char* name;
        std::string text;
        std::string readingCircuit;
    };
    // The second row is well-formed text that fails only because the caller asks for another
    // circuit. The third is one byte over the size limit.
    const Case cases[] = {
        {"damaged", "tolvenkix-ghost 1\ncircuit 00", circuit},
        {"another circuit", knownText, "ffffffffffffffff"},
        {"too large", std::string(maxGhostFileBytes + 1, '\n'), circuit},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        writeFile(file, testCase.text);
        const GhostReading reading = readGhostFile(file.string(), testCase.readingCircuit);
        EXPECT_TRUE(reading.present);
        EXPECT_FALSE(reading.ghost);
        EXPECT_FALSE(reading.problem.empty());

        std::ostringstream messages;
        Ghost replacement = knownLap();
        // The new ghost belongs to the circuit that was asked for, not to the one in the rejected
        // file.
        replacement.circuit = testCase.readingCircuit;
        EXPECT_TRUE(storeGhost(file.string(), replacement, true, messages));
        EXPECT_EQ(readFile(file), ghostText(replacement));
        EXPECT_EQ(readFile(file.string() + ".corrupt"), testCase.text);
        EXPECT_NE(messages.str().find(file.string() + ".corrupt"), std::string::npos) << messages.str();
        // Cleared so that the next row's check cannot be met by this row's copy.
        fs::remove(file.string() + ".corrupt");
    }

    // The last row left a regular file under this name, and a directory cannot be created until it
    // is gone.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(readGhostFile(file.string(), circuit).problem, "not a regular file");
    std::ostringstream messages;
    EXPECT_FALSE(storeGhost(file.string(), knownLap(), true, messages));
    // A failed store must leave what was there in place, and say so in the messages.
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_NE(messages.str().find("ghost not saved"), std::string::npos) << messages.str();
}

TEST(GhostPose, InterpolatesBetweenSamplesTheShorterWayRoundAndEndsWithTheLap)
{
    const std::vector<GhostSample> path = knownLap().path;
    struct Case {
        std::uint32_t lapMs;
        float x, y, rotation;
    };
    // At 250 ms a quarter of the first stretch is done: x = 1000 + 200.5 / 4 = 1050.125 and
    // rotation = 180 + 170 / 4 = 222.5. At 1750 ms three quarters of the 20 degree turn from 350
    // gives 365, which is 5.
    const Case cases[] = {
        {0, 1000.0f, 80.0f, 180.0f},
        {250, 1050.125f, 80.0f, 222.5f},
        {1000, 1200.5f, 80.0f, 350.0f},
        // From 350 to 10 degrees turns through 0, not back through 180.
        {1500, 1200.5f, 180.125f, 0.0f},
        {1750, 1200.5f, 230.1875f, 5.0f},
        {2000, 1200.5f, 280.25f, 10.0f},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.lapMs);
        const std::optional<GhostSample> pose = ghostPoseAt(path, testCase.lapMs);
        ASSERT_TRUE(pose);
        EXPECT_FLOAT_EQ(pose->x, testCase.x);
        EXPECT_FLOAT_EQ(pose->y, testCase.y);
        // The remainder makes 360 and 0 count as the same angle, so a pose may pass a full turn.
        EXPECT_NEAR(std::fmod(pose->rotation, 360.0f), testCase.rotation, 1e-3f);
    }
    // The last sample's own time, 2000, still gives a pose; one millisecond later there is none,
    // and an empty path never gives one.
    EXPECT_FALSE(ghostPoseAt(path, 2001));
    EXPECT_FALSE(ghostPoseAt({}, 0));
    // Two samples at one time: the later one stands.
    const std::vector<GhostSample> still = {{0, 5.0f, 5.0f, 0.0f}, {0, 7.0f, 7.0f, 0.0f}};
    // With no time between the samples, a plain interpolation would divide by zero.
    ASSERT_TRUE(ghostPoseAt(still, 0));
    EXPECT_EQ(ghostPoseAt(still, 0)->x, 7.0f);
}

TEST(GhostChoice, TheRaceBestLapBecomesTheGhostOnlyWithMorePointsThanTheStoredOne)
{
    EXPECT_FALSE(bestRecordedLap({}));
    const auto lap = [](std::uint32_t points, std::uint32_t lapMs) {
        Ghost ghost;
        ghost.points = points;
        ghost.lapMs = lapMs;
        return ghost;
    };
    // The lap times serve as labels here: two laps tie at 900 points, and the 2 shows which of
    // them was picked.
    const std::optional<Ghost> best = bestRecordedLap({lap(500, 1), lap(900, 2), lap(900, 3), lap(100, 4)});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->lapMs, 2u) << "the first of equal laps";

    // With nothing stored a single point is enough; otherwise the lap needs strictly more, so a
    // tie at 900 keeps the old ghost.
    EXPECT_TRUE(becomesGhost(lap(1, 0), std::nullopt));
    EXPECT_TRUE(becomesGhost(lap(901, 0), lap(900, 0)));
    EXPECT_FALSE(becomesGhost(lap(900, 0), lap(900, 0)));
    EXPECT_FALSE(becomesGhost(lap(899, 0), lap(900, 0)));
}

TEST(GhostRecording, StopsGrowingAtTheBound)
{
    Ghost lap;
    for (std::size_t i = 0; i < maxGhostSamples + 5; ++i)
        recordGhostSample(lap, {static_cast<std::uint32_t>(i), 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(lap.path.size(), maxGhostSamples);
    // Each sample's time equals its index, so this shows that the five surplus samples were
    // dropped and the earlier ones kept.
    EXPECT_EQ(lap.path.back().lapMs, maxGhostSamples - 1);
}

} // namespace
