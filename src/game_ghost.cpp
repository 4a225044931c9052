/*
 * Lets the race run against a lap stored for the circuit. A fresh run loads the ghost from its
 * file, and each racing frame draws it at the pose for the current time into the lap. Saving takes
 * the best recorded lap and writes it only if it beats what the file holds by then.
 */
#include "game.hpp"

#include "driving.hpp"
#include "ghost.hpp"
#include "ghost_run.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"

#include <iostream>

static_assert(tolvenkix::maxGhostPoints == tolvenkix::maxLapPoints, "a ghost holds any lap's points");

tolvenkix::GhostRun Game::freshGhostRun() const
{
    // Needs at least one mark in the log and the car already at its start, as sample 0 is where it
    // stands now.
    return tolvenkix::startGhostRun(loadGhost(), quadrantLog.front().first, carSample(0));
}

std::optional<tolvenkix::Ghost> Game::loadGhost() const
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    tolvenkix::GhostReading reading = tolvenkix::readGhostFile(circuit.ghostFile, circuit.tag, circuit.legacyTag);
    if (!reading.problem.empty())
        std::cerr << "tolvenkix: " << circuit.ghostFile << " is not used: " << reading.problem << '\n' << std::flush;
    // The ghost is a member of a local object, which a plain return would copy.
    return std::move(reading.ghost);
}

tolvenkix::GhostSample Game::carSample(std::uint32_t lapMs) const
{
    return {lapMs, racecar.getX(), racecar.getY(), racecar.getGlyphRotation()};
}

void Game::saveBestLapAsGhost()
{
    const std::optional<tolvenkix::Ghost> best = tolvenkix::bestRecordedLap(ghostRun.recordedLaps);
    if (!best)
        return;
    // Read again: another game in this folder may have saved a better ghost since this race began.
    const tolvenkix::Circuit& circuit = currentCircuit();
    const tolvenkix::GhostReading stored = tolvenkix::readGhostFile(circuit.ghostFile, circuit.tag, circuit.legacyTag);
    if (!tolvenkix::becomesGhost(*best, stored.ghost))
        return;
    // The third argument says whether the stored file had a problem when it was read just above.
    tolvenkix::storeGhost(circuit.ghostFile, *best, !stored.problem.empty(), std::cerr);
}

bool Game::drawGhost()
{
    if (!ghostRun.stored || !session.ghostShown || !isRacing())
        return false;
    const std::optional<tolvenkix::GhostSample> pose =
        tolvenkix::ghostPoseAt(ghostRun.stored->path, ghostRun.lapTimeMs);
    // A lap time may have no pose. False then keeps the map from marking the ghost at the position
    // of an earlier frame.
    if (!pose)
        return false;
    readouts.ghostCar.setPosition(pose->x, pose->y);
    readouts.ghostCar.setRotation(pose->rotation);
    window.draw(readouts.ghostCar);
    return true;
}

void Game::drawSplitAndPenalty()
{
    if (!isRacing())
        return;
    const sf::Vector2f carPosition(racecar.getX(), racecar.getY());
    if (ghostRun.showsSplit()) {
        readouts.split.setPosition(carPosition +
                                   sf::Vector2f(tolvenkix::splitReadoutOffsetX, tolvenkix::splitReadoutOffsetY));
        window.draw(readouts.split);
    }
    // Part of racing against the ghost: a folder without one draws every frame as it always has.
    sf::Text& penalty = readouts.penalty;
    if (ghostRun.stored && penaltyFactor > 1.0f) {
        penalty.setString(tolvenkix::penaltyReading(penaltyFactor));
        // The reading starts behind the drawn width of the speed, so the gap stays the same when
        // the speed gains a digit. The height comes from the text's position, since the top of the
        // bounds shifts with the glyphs.
        const sf::FloatRect speed = speedText.getGlobalBounds();
        penalty.setPosition(speed.left + speed.width + tolvenkix::penaltyReadingGap, speedText.getPosition().y);
        window.draw(penalty);
    } else if (!penalty.getString().isEmpty()) {
        // Drops a reading left from before; the test above spares setting an empty text again in
        // each frame.
        penalty.setString("");
    }
}
