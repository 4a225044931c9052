#include "overlays.hpp"

#include "screen_layout.hpp"

#include <utility>

namespace tolvenkix {
namespace {

constexpr float endGameOffsetX = 0.0f;
constexpr float overlayOffsetY = -300.0f;
constexpr int firstLineOffset = 10;
constexpr int lineSpacing = 30;

// Lines stack downward from the same anchor, one running offset per overlay.
class LineStack {
public:
    LineStack(sf::Vector2f car, float offsetX) : anchor(car.x + offsetX, car.y + overlayOffsetY) {}

    void add(std::string text)
    {
        lines.push_back({std::move(text), {anchor.x, anchor.y + static_cast<float>(runningOffset)}});
        runningOffset += lineSpacing;
    }

    std::vector<OverlayLine> lines;

private:
    sf::Vector2f anchor;
    int runningOffset = firstLineOffset;
};

} // namespace

std::vector<OverlayLine> savedTimesLines(const std::vector<std::uint32_t>& lapScores,
                                         const std::vector<QuadrantMark>& quadrantLog, sf::Vector2f car)
{
    LineStack stack(car, leftColumnOffsetX);
    for (const std::uint32_t points : lapScores)
        stack.add("Lap points: " + std::to_string(points));
    for (const auto& [quadrant, stamp] : quadrantLog)
        stack.add("Quadrant " + std::to_string(quadrant) + ": " + stamp);
    return std::move(stack.lines);
}

std::vector<OverlayLine> endGameLines(std::int32_t bestLap, const std::vector<std::int32_t>& highScores,
                                      sf::Vector2f car)
{
    LineStack stack(car, endGameOffsetX);
    stack.add("Best Lap: " + std::to_string(bestLap));
    for (std::size_t i = 0; i < highScores.size(); ++i)
        stack.add("High Score #" + std::to_string(i + 1) + ": " + std::to_string(highScores[i]));
    return std::move(stack.lines);
}

OverlayLine endGameHintLine(sf::Vector2f car)
{
    LineStack stack(car, endGameOffsetX);
    for (int i = 0; i < endGameHintLineIndex; ++i)
        stack.add("");
    stack.add(endGameHint);
    return std::move(stack.lines.back());
}

} // namespace tolvenkix
