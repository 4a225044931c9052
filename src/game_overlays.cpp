#include "game.hpp"

#include "overlays.hpp"
#include "race_rules.hpp"

#include <SFML/Graphics/Color.hpp>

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
    // Only the lines in view, each written into the one kept string: a lap that has left the route
    // logs marks for as long as the race goes on, and a frame must not cost more for it.
    const sf::Vector2f car(racecar.getX(), racecar.getY());
    const sf::View& shown = window.getView();
    const float top = shown.getCenter().y - shown.getSize().y / 2.0f;
    const tolvenkix::LineRange range =
        tolvenkix::savedTimesInView(lapScores, quadrantLog, car, top, top + shown.getSize().y);
    std::vector<sf::Text>& texts = overlayTexts.savedTimes;
    texts.resize(range.end - range.first);
    overlayTexts.savedTimesFirst = range.first;
    for (std::size_t i = range.first; i < range.end; ++i) {
        tolvenkix::writeSavedTimesLine(lapScores, quadrantLog, i, overlayTexts.lineText);
        sf::Text& text = texts[i - range.first];
        if (!tolvenkix::showsAscii(text.getString(), overlayTexts.lineText))
            text.setString(overlayTexts.lineText);
        text.setFont(font);
        text.setCharacterSize(tolvenkix::savedTimesCharacterSize);
        text.setFillColor(sf::Color::White);
        text.setPosition(tolvenkix::savedTimesLinePosition(i, car));
        window.draw(text);
    }
}

void Game::displayEndGame()
{
    if (lapScores.empty())
        return;
    if (!raceEnd.scoresRecorded)
        finishRace();
    drawLines(window, font, tolvenkix::endGameCharacterSize,
              tolvenkix::endGameLines(tolvenkix::bestLapOf(lapScores), highScores, {racecar.getX(), racecar.getY()}),
              overlayTexts.endGame);
    drawLines(window, font, tolvenkix::endGameHintCharacterSize,
              {tolvenkix::endGameHintLine({racecar.getX(), racecar.getY()})}, overlayTexts.endGameHint);
    drawLines(
        window, font, tolvenkix::endGameCharacterSize,
        tolvenkix::endGameTimeLines(tolvenkix::bestLapOf(lapScores), highScores, {racecar.getX(), racecar.getY()}),
        overlayTexts.endGameTimes);
    if (!raceEnd.medalLine.empty())
        drawLines(window, font, tolvenkix::endGameHintCharacterSize,
                  {tolvenkix::endGameMedalLine(raceEnd.medalLine, {racecar.getX(), racecar.getY()})},
                  overlayTexts.endGameMedal);
}
