/*
 * Builds and places the lines of the saved-times list and the end screen, all measured from an
 * anchor 300 above the car. Whole stacks come from LineStack, which keeps a running offset, while
 * single lines compute theirs from an index; both must give the same places. SavedTimesList::draw
 * works out which lines are in view, writes each into one kept string and updates an sf::Text only
 * when its characters differ.
 */
#include "overlays.hpp"

#include "medals.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace tolvenkix {
namespace {

constexpr float endGameOffsetX = 0.0f;
constexpr float overlayOffsetY = -300.0f;
constexpr int firstLineOffset = 10;
constexpr int lineSpacing = 30;
// Beyond any glyph's reach from its line's place, above or below, at the list's size.
constexpr double glyphReach = 2.0 * savedTimesCharacterSize;

// The anchor of a stack of lines; LineStack and the single lines share it.
sf::Vector2f stackAnchor(sf::Vector2f car, float offsetX)
{
    return {car.x + offsetX, car.y + overlayOffsetY};
}

float lineOffset(std::size_t index)
{
    // Must match LineStack's running offset: index 2 gives 10 + 2 * 30 = 70, where the third added
    // line stands.
    return static_cast<float>(firstLineOffset + static_cast<std::int64_t>(index) * lineSpacing);
}

// The index of a line at this many line steps down the list, within [0, count].
std::size_t clampedLineIndex(double steps, std::size_t count)
{
    // Written as a negation so that a NaN lands here too and gives 0.
    if (!(steps > 0.0))
        return 0;
    // Clamping before the cast matters, as converting a double beyond size_t's range is undefined.
    if (!(steps < static_cast<double>(count)))
        return count;
    return static_cast<std::size_t>(steps);
}

void appendNumber(std::string& text, std::int64_t number)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code needs no check.
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    // to_chars writes no terminating zero; written.ptr marks the end.
    text.append(digits, written.ptr);
}

// Lines stack downward from the same anchor, one running offset per overlay.
class LineStack {
public:
    LineStack(sf::Vector2f car, float offsetX) : anchor(stackAnchor(car, offsetX)) {}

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
    std::string text;
    for (std::size_t i = 0; i < lapScores.size() + quadrantLog.size(); ++i) {
        writeSavedTimesLine(lapScores, quadrantLog, i, text);
        stack.add(text);
    }
    // A member is not moved out implicitly on return; without std::move the whole vector would be
    // copied.
    return std::move(stack.lines);
}

LineRange savedTimesInView(const std::vector<std::uint32_t>& lapScores, const std::vector<QuadrantMark>& quadrantLog,
                           sf::Vector2f car, float top, float bottom)
{
    const std::size_t count = lapScores.size() + quadrantLog.size();
    const double firstY = static_cast<double>(stackAnchor(car, leftColumnOffsetX).y) + firstLineOffset;
    // Both bounds are widened by glyphReach (36), so a line whose place is just outside the view
    // still counts. With the car at y 300 the first line is at 10; a view from 100 to 200 gives
    // 1.8 and 7.53, hence the lines [1, 8).
    const double above = (static_cast<double>(top) - glyphReach - firstY) / lineSpacing;
    const double below = (static_cast<double>(bottom) + glyphReach - firstY) / lineSpacing;
    const std::size_t first = clampedLineIndex(std::floor(above), count);
    const std::size_t end = clampedLineIndex(std::floor(below) + 1.0, count);
    // Keeps end from falling below first, since draw subtracts them as unsigned numbers.
    return {first, std::max(first, end)};
}

void writeSavedTimesLine(const std::vector<std::uint32_t>& lapScores, const std::vector<QuadrantMark>& quadrantLog,
                         std::size_t index, std::string& text)
{
    text.clear();
    if (index < lapScores.size()) {
        text += "Lap points: ";
        appendNumber(text, lapScores[index]);
        return;
    }
    // The marks follow the scores, so index must be below the two sizes added together.
    const auto& [quadrant, stamp] = quadrantLog[index - lapScores.size()];
    text += "Quadrant ";
    appendNumber(text, quadrant);
    text += ": ";
    text += stamp;
}

sf::Vector2f savedTimesLinePosition(std::size_t index, sf::Vector2f car)
{
    const sf::Vector2f anchor = stackAnchor(car, leftColumnOffsetX);
    return {anchor.x, anchor.y + lineOffset(index)};
}

bool showsAscii(const sf::String& shown, const std::string& text)
{
    // Equal lengths are also what keeps codePoints[i] in range in the loop.
    if (shown.getSize() != text.size())
        return false;
    const sf::Uint32* codePoints = shown.getData();
    sf::Uint32 difference = 0;
    // No early exit, so that the loop vectorises.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<sf::Uint32>(static_cast<unsigned char>(text[i]));
        // The XOR leaves a bit set wherever the characters differ, and the 0x80 mask sets one for
        // a non-ASCII byte even if the code points agree. Bits only accumulate, so zero at the end
        // means every character matched.
        difference |= (byte ^ codePoints[i]) | (byte & 0x80u);
    }
    return difference == 0;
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

std::vector<OverlayLine> endGameTimeLines(std::int32_t bestLap, const std::vector<std::int32_t>& highScores,
                                          sf::Vector2f car)
{
    LineStack stack(car, endGameTimeOffsetX);
    // Added in the same order as in endGameLines, so that each time stands level with its points:
    // 58268 points become 41732 ms, shown as "41.732 s".
    stack.add(secondsText(lapTimeOfPoints(bestLap)));
    for (const std::int32_t points : highScores)
        stack.add(secondsText(lapTimeOfPoints(points)));
    return std::move(stack.lines);
}

sf::Vector2f endGameLinePosition(std::size_t index, sf::Vector2f car)
{
    // Uses the offset endGameLines uses; index 12, the keys' line, comes to 10 + 360 = 370 below
    // the anchor, or 70 below the car.
    const sf::Vector2f anchor = stackAnchor(car, endGameOffsetX);
    return {anchor.x, anchor.y + lineOffset(index)};
}

OverlayLine endGameMedalLine(const std::string& text, sf::Vector2f car)
{
    return {text, endGameLinePosition(endGameMedalLineIndex, car)};
}

std::string endGameHint(const KeyBindings& keys)
{
    return keyName(keys.keyFor(Action::raceAgain)) + ": race again   " + keyName(keys.keyFor(Action::newRace)) +
           ": new race   " + keyName(keys.keyFor(Action::music)) + ": music";
}

OverlayLine endGameHintLine(const KeyBindings& keys, sf::Vector2f car)
{
    return {endGameHint(keys), endGameLinePosition(endGameHintLineIndex, car)};
}

void SavedTimesList::draw(sf::RenderTarget& target, const sf::Font& font, const std::vector<std::uint32_t>& lapScores,
                          const std::vector<QuadrantMark>& quadrantLog, sf::Vector2f car)
{
    const sf::View& view = target.getView();
    const float top = view.getCenter().y - view.getSize().y / 2.0f;
    const LineRange range = savedTimesInView(lapScores, quadrantLog, car, top, top + view.getSize().y);
    // A text belongs to a place in the visible range, not to a line of the list: when range.first
    // moves, the texts take over other lines and the comparison below finds which strings changed.
    texts.resize(range.end - range.first);
    for (std::size_t i = range.first; i < range.end; ++i) {
        writeSavedTimesLine(lapScores, quadrantLog, i, lineText);
        sf::Text& text = texts[i - range.first];
        if (!showsAscii(text.getString(), lineText))
            text.setString(lineText);
        // Set on every draw, because resize may have just added texts that have no font yet.
        text.setFont(font);
        text.setCharacterSize(savedTimesCharacterSize);
        text.setFillColor(sf::Color::White);
        text.setPosition(savedTimesLinePosition(i, car));
        target.draw(text);
    }
}

} // namespace tolvenkix
