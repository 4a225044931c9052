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
    drawLines(window, font, tolvenkix::endGameCharacterSize,
              tolvenkix::endGameLines(tolvenkix::bestLapOf(lapScores), highScores, {racecar.getX(), racecar.getY()}),
              overlayTexts.endGame);
    drawLines(window, font, tolvenkix::endGameHintCharacterSize,
              {tolvenkix::endGameHintLine({racecar.getX(), racecar.getY()})}, overlayTexts.endGameHint);
}
