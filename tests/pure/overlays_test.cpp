/*
 * Checks the text and the place of the lines drawn over the race and on the end screen. The saved
 * times are built in two ways, as a whole list and line by line for the range in view, and the
 * second has to give the same texts and places as the first. The end screen is its best lap, the
 * numbered table and a hint naming the bound keys. Places are measured from the car.
 */
#include "overlays.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tolvenkix;
using Log = std::vector<QuadrantMark>;

// Has to stand before leftColumnX, which reads it: values at this level are initialised in the
// order they are written.
const sf::Vector2f car(1000.0f, 80.0f);
const float leftColumnX = car.x + leftColumnOffsetX;

// Compares a whole column: line k stands 30 k below the first, which is 290 above the car.
void expectLines(const std::vector<OverlayLine>& lines, const std::vector<std::string>& texts, float x)
{
    // Ends the helper on a mismatch, so the loop cannot index past the shorter list.
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].text, texts[k]);
        EXPECT_FLOAT_EQ(lines[k].position.x, x);
        EXPECT_FLOAT_EQ(lines[k].position.y, car.y - 290.0f + 30.0f * static_cast<float>(k));
    }
}

TEST(SavedTimes, StartOfTheRaceShowsTheFirstMark)
{
    expectLines(savedTimesLines({}, {{1, "00:00:000"}}, car), {"Quadrant 1: 00:00:000"}, leftColumnX);
}

TEST(SavedTimes, LapPointsThenTheMarksOfTheLapInProgress)
{
    const Log log = {{1, "00:41:07"}, {2, "00:45:123"}, {1, "00:49:999"}};
    expectLines(savedTimesLines({55000, 0, 100000}, log, car),
                {"Lap points: 55000", "Lap points: 0", "Lap points: 100000", "Quadrant 1: 00:41:07",
                 "Quadrant 2: 00:45:123", "Quadrant 1: 00:49:999"},
                leftColumnX);
}

// Two laps and 40 marks give 42 lines, so the last has index 41 and stands 1230 below the first.
TEST(SavedTimes, LongLogIsNeitherCutNorWrapped)
{
    Log log;
    for (int i = 0; i < 40; ++i)
        log.emplace_back(1 + i % 2, "00:00:00");
    const std::vector<OverlayLine> lines = savedTimesLines({1, 2}, log, car);
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines.back().text, "Quadrant 2: 00:00:00");
    EXPECT_FLOAT_EQ(lines.back().position.y, car.y - 290.0f + 30.0f * 41.0f);
}

TEST(SavedTimes, InViewAreTheLinesThatReachBetweenTheViewsTopAndBottom)
{
    Log log;
    // With the two laps this makes 701 lines, which is why a view past the end gets the empty
    // range 701 to 701.
    for (int i = 0; i < 699; ++i)
        log.emplace_back(1 + i % 2, "00:00:00");
    const std::vector<std::uint32_t> laps = {1, 2};
    // The lines stand at car.y - 290 + 30 k; a glyph reaches 36 above or below its line's place.
    struct Case {
        const char* view;
        std::size_t lapCount;
        std::size_t markCount;
        float top;
        float bottom;
        // From first up to but not including end. For the view from 1000 to 1800 the first line
        // stands at -210: (1000 + 210 - 36) / 30 is 39.13, rounded down to 39, and (1800 + 210 +
        // 36) / 30 is 68.2, rounded up to 69.
        LineRange expected;
    };
    // A view that is not a number has to give an empty range, as comparisons with it are false and
    // its conversion to an index is undefined.
    const Case cases[] = {
        {"on the car", 2, 699, car.y - 400.0f, car.y + 400.0f, {0, 25}},
        {"on the car, a short list", 1, 2, car.y - 400.0f, car.y + 400.0f, {0, 3}},
        {"nothing logged", 0, 0, car.y - 400.0f, car.y + 400.0f, {0, 0}},
        {"down the list", 2, 699, 1000.0f, 1800.0f, {39, 69}},
        {"past its end", 2, 699, 30000.0f, 30800.0f, {701, 701}},
        {"above it", 2, 699, -1200.0f, -400.0f, {0, 0}},
        {"not a number", 2, 699, std::nanf(""), std::nanf(""), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const std::vector<std::uint32_t> lapScores(laps.begin(),
                                                   laps.begin() + static_cast<std::ptrdiff_t>(c.lapCount));
        const Log marks(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(c.markCount));
        const LineRange range = savedTimesInView(lapScores, marks, car, c.top, c.bottom);
        EXPECT_EQ(range.first, c.expected.first);
        EXPECT_EQ(range.end, c.expected.end);

        // Each line as the whole list has it.
        const std::vector<OverlayLine> lines = savedTimesLines(lapScores, marks, car);
        // Starts with foreign text and is reused for each line, so a writer that appended instead
        // of replacing would show.
        std::string text = "left over from another line";
        for (std::size_t k = range.first; k < range.end; ++k) {
            writeSavedTimesLine(lapScores, marks, k, text);
            EXPECT_EQ(text, lines[k].text);
            EXPECT_EQ(savedTimesLinePosition(k, car), lines[k].position);
        }
    }
}

TEST(EndScreen, BestLapThenTheNumberedTable)
{
    expectLines(endGameLines(61234, {61234}, car), {"Best Lap: 61234", "High Score #1: 61234"}, car.x);
    // The best lap comes from the first argument, not from the table: it stays 0 above an entry of
    // 100000. The lowest 32-bit value is written as a subtraction because 2147483648 does not fit
    // an int.
    expectLines(
        endGameLines(0, {100000, 0, -7, -2147483647 - 1}, car),
        {"Best Lap: 0", "High Score #1: 100000", "High Score #2: 0", "High Score #3: -7", "High Score #4: -2147483648"},
        car.x);
}

TEST(EndScreen, FullTableTakesElevenLines)
{
    const std::vector<std::int32_t> table = {90, 80, 70, 60, 50, 40, 30, 20, 10, 5};
    const std::vector<OverlayLine> lines = endGameLines(50, table, car);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back().text, "High Score #10: 5");
    EXPECT_FLOAT_EQ(lines.back().position.y, car.y - 300.0f + 310.0f);

    // The keys stand beneath, one blank line below the longest table, named as bound.
    const OverlayLine hint = endGameHintLine(defaultKeyBindings(), car);
    EXPECT_EQ(hint.text, "Enter: race again   R: new race   M: music");
    const KeyBindings own = withKeyBound(withKeyBound(defaultKeyBindings(), Action::raceAgain, sf::Keyboard::Space),
                                         Action::music, sf::Keyboard::Num1);
    EXPECT_EQ(endGameHintLine(own, car).text, "Space: race again   R: new race   Num1: music");
    EXPECT_FLOAT_EQ(hint.position.x, lines.back().position.x);
    // Two steps of 30, which leaves the one blank line.
    EXPECT_FLOAT_EQ(hint.position.y, lines.back().position.y + 60.0f);
}

} // namespace
