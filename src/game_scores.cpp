#include "game.hpp"

#include "ghost_race.hpp"
#include "high_scores.hpp"
#include "medals.hpp"
#include "race_rules.hpp"

#include <algorithm>
#include <iostream>

void Game::finishRace()
{
    if (lapScores.empty())
        return;
    raceEnd.markRecorded();
    // Held from the reading to the writing, so a game that ends its race in the same folder at the
    // same moment reads what this one wrote; over the ghost's folder too, which it saves below.
    const tolvenkix::HighScoreLock lock({highScoreFile, currentCircuit().ghostFile});
    loadHighScores();
    std::sort(lapScores.begin(), lapScores.end());
    highScores = tolvenkix::offerBestLap(std::move(highScores), tolvenkix::bestLapOf(lapScores));
    writeHighScores();
    notices.noteGhostSaved(tolvenkix::saveBestLapAsGhost(currentCircuit(), ghost.run()));
    if (const std::optional<std::uint32_t> authorMs = currentCircuit().authorMs)
        raceEnd.awardMedal(tolvenkix::medalLine(tolvenkix::lapTimeOfPoints(tolvenkix::bestLapOf(lapScores)),
                                                tolvenkix::medalTimes(*authorMs)));
}

void Game::loadHighScores()
{
    const tolvenkix::HighScoreReading reading = tolvenkix::readHighScoreFile(highScoreFile);
    highScores.insert(highScores.end(), reading.table.begin(), reading.table.end());
    raceEnd.noteScoreFileRead(reading.readToEnd);
}

void Game::writeHighScores()
{
    // A failed save is told to the player, on screen too; the end screen still shows the table.
    notices.noteScoresSaved(
        tolvenkix::storeHighScores(highScoreFile, highScores, !raceEnd.scoreFileReadToEnd(), std::cerr));
}
