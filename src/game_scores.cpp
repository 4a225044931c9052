#include "game.hpp"

#include "high_scores.hpp"
#include "race_rules.hpp"

#include <algorithm>
#include <fstream>

void Game::finishRace()
{
    if (lapScores.empty())
        return;
    scoresRecorded = true;
    loadHighScores();
    std::sort(lapScores.begin(), lapScores.end());
    highScores = tolvenkix::offerBestLap(std::move(highScores), tolvenkix::bestLapOf(lapScores));
    writeHighScores();
}

void Game::loadHighScores()
{
    std::ifstream file(highScoreFile);
    if (!file)
        return;
    const std::vector<std::int32_t> entries = tolvenkix::readHighScores(file);
    highScores.insert(highScores.end(), entries.begin(), entries.end());
}

void Game::writeHighScores()
{
    // Failures are silent: the end screen still shows the table.
    tolvenkix::saveHighScores(highScoreFile, highScores);
}
