#include "overlays.hpp"

#include "game.hpp"

#include <SFML/Graphics/Color.hpp>

namespace tolvenkix {
namespace {

constexpr float savedTimesOffsetX = -475.0f;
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
                                         const std::vector<std::pair<std::int32_t, std::string>>& quadrantLog,
                                         sf::Vector2f car)
{
    LineStack stack(car, savedTimesOffsetX);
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

} // namespace tolvenkix

namespace {

// Each line is drawn with the text that drew it last frame; sf::Text lays its glyphs out again
// only when its string, font or size has changed.
void drawLines(sf::RenderWindow& window, const sf::Font& font, unsigned characterSize,
               const std::vector<tolvenkix::OverlayLine>& lines, std::vector<sf::Text>& texts)
{
    texts.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sf::Text& text = texts[i];
        text.setString(lines[i].text);
        text.setFont(font);
        text.setCharacterSize(characterSize);
        text.setFillColor(sf::Color::White);
        text.setPosition(lines[i].position);
        window.draw(text);
    }
}

} // namespace

void Game::displaySavedTimes()
{
    drawLines(window, font, tolvenkix::savedTimesCharacterSize,
              tolvenkix::savedTimesLines(lapScores, quadrantLog, {racecar.getX(), racecar.getY()}),
              overlayTexts.savedTimes);
}

void Game::displayEndGame()
{
    if (lapScores.empty())
        return;
    if (!scoresRecorded)
        finishRace();
    const auto bestLap = static_cast<std::int32_t>(lapScores.back());
    drawLines(window, font, tolvenkix::endGameCharacterSize,
              tolvenkix::endGameLines(bestLap, highScores, {racecar.getX(), racecar.getY()}), overlayTexts.endGame);
}
