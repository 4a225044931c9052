#include "game.hpp"

#include "race_rules.hpp"

void Game::updateRaceProgress(sf::Time raceTime)
{
    const std::string stamp = tolvenkix::timeStamp(raceTime);
    clockText.setString(stamp);
    const auto raceMs = static_cast<std::uint32_t>(raceTime.asMilliseconds());
    const std::uint32_t lapMs = raceMs - lapStartMs;
    ghost.recordFrame(raceMs, carSample(lapMs));
    // The car stands where the previous frame's controls left it.
    const std::int32_t quadrant = determineQuadrant(racecar.getX(), racecar.getY());
    if (quadrant != quadrantLog.back().first) {
        quadrantLog.emplace_back(quadrant, stamp);
        ghost.recordMark(currentCircuit().route, quadrantLog, lapMs);
    }
    determineLap(raceTime.asMilliseconds(), stamp);
    // 0 in the frame that scored a lap: the ghost starts its lap again with the car's.
    ghost.endFrame(raceMs - lapStartMs);
}

std::int32_t Game::determineQuadrant(float x, float y) const
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    return tolvenkix::quadrantOf(x, y, circuit.splitX, circuit.splitY);
}

void Game::determineLap(std::int32_t raceMs, std::string stamp)
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    lapComplete = tolvenkix::followsLapRoute(quadrantLog, circuit.route);
    if (!lapComplete)
        return;
    // Unsigned arithmetic keeps the difference defined whatever the two times are.
    const std::uint32_t lapMs = static_cast<std::uint32_t>(raceMs) - lapStartMs;
    lapScores.push_back(tolvenkix::lapPoints(lapMs, penaltyFactor));
    quadrantLog.clear();
    quadrantLog.emplace_back(circuit.route.front(), std::move(stamp));
    // The lap just scored keeps its path; the next lap's path starts where it ended.
    ghost.finishLap(circuit.tag, lapMs, lapScores.back(), quadrantLog.front().first, carSample(0));
    lapStartMs = static_cast<std::uint32_t>(raceMs);
    penaltyFactor = 1.0f;
}
