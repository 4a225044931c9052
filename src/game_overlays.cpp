/*
 * Draws the saved times and the end screen at the car's position.
 */
#include "game.hpp"

#include "race_rules.hpp"

void Game::displaySavedTimes()
{
    savedTimes.draw(window, font, lapScores, quadrantLog, {racecar.getX(), racecar.getY()});
}

void Game::displayEndGame()
{
    if (lapScores.empty())
        return;
    // finishRace marks the race recorded, so later frames only draw.
    if (!raceEnd.isRecorded())
        finishRace();
    raceEnd.draw(window, font, tolvenkix::bestLapOf(lapScores), highScores, {racecar.getX(), racecar.getY()},
                 keyControls.bindings());
}
