/*
 * Draws the end screen as groups of lines and tells when Enter asks for a new race. The overlay
 * functions supply the words and places anew in each drawing, while the sf::Text objects live on
 * in one vector per group. The medal group is drawn only once awardMedal has stored a line that is
 * not empty.
 */
#include "race_end.hpp"

#include "overlays.hpp"

#include <SFML/Graphics/Color.hpp>

namespace tolvenkix {
namespace {

// Each line is drawn with the text that drew it last frame; sf::Text lays its glyphs out again
// only when its string, font or size has changed.
void drawLines(sf::RenderTarget& target, const sf::Font& font, unsigned characterSize,
               const std::vector<OverlayLine>& lines, std::vector<sf::Text>& texts)
{
    // Resizing keeps the texts at the indexes that remain, so line i meets the text that drew it
    // before. Going from 3 lines to 4 adds one new text at the end.
    texts.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sf::Text& text = texts[i];
        text.setString(lines[i].text);
        text.setFont(font);
        text.setCharacterSize(characterSize);
        text.setFillColor(sf::Color::White);
        text.setPosition(lines[i].position);
        target.draw(text);
    }
}

} // namespace

bool RaceEnd::handleCommand(Command command, bool racing) const
{
    return command == Command::confirm && !racing;
}

void RaceEnd::draw(sf::RenderTarget& target, const sf::Font& font, std::int32_t bestLap,
                   const std::vector<std::int32_t>& highScores, sf::Vector2f car, const KeyBindings& keys)
{
    drawLines(target, font, endGameCharacterSize, endGameLines(bestLap, highScores, car), lines);
    drawLines(target, font, endGameHintCharacterSize, {endGameHintLine(keys, car)}, hint);
    drawLines(target, font, endGameCharacterSize, endGameTimeLines(bestLap, highScores, car), times);
    if (!medal.empty())
        drawLines(target, font, endGameHintCharacterSize, {endGameMedalLine(medal, car)}, medalText);
}

// The texts are compared by count, not by content, so a RaceEnd that has been drawn differs from a
// fresh one even when flags and medal agree: its hint holds one text instead of none.
bool RaceEnd::operator==(const RaceEnd& other) const
{
    return scoresRecorded == other.scoresRecorded && readToEnd == other.readToEnd && medal == other.medal &&
           lines.size() == other.lines.size() && hint.size() == other.hint.size() &&
           times.size() == other.times.size() && medalText.size() == other.medalText.size();
}

} // namespace tolvenkix
