#include "overlays.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tolvenkix;
using Log = std::vector<QuadrantMark>;

const sf::Vector2f car(1000.0f, 80.0f);
const float leftColumnX = car.x + leftColumnOffsetX;

void expectLines(const std::vector<OverlayLine>& lines, const std::vector<std::string>& texts, float x)
{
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

TEST(EndScreen, BestLapThenTheNumberedTable)
{
    expectLines(endGameLines(61234, {61234}, car), {"Best Lap: 61234", "High Score #1: 61234"}, car.x);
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

    // The keys stand beneath, one blank line below the longest table.
    const OverlayLine hint = endGameHintLine(car);
    EXPECT_EQ(hint.text, "Enter: race again   R: new race   M: music");
    EXPECT_FLOAT_EQ(hint.position.x, lines.back().position.x);
    EXPECT_FLOAT_EQ(hint.position.y, lines.back().position.y + 60.0f);
}

} // namespace
