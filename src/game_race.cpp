#include "game.hpp"

#include "race_rules.hpp"

void Game::updateRaceProgress(sf::Time raceTime)
{
    const std::string stamp = tolvenkix::timeStamp(raceTime);
    clockText.setString(stamp);
    // The car stands where the previous frame's controls left it.
    const std::int32_t quadrant = determineQuadrant(racecar.getX(), racecar.getY());
    if (quadrant != quadrantLog.back().first)
        quadrantLog.emplace_back(quadrant, stamp);
    determineLap(raceTime.asMilliseconds(), stamp);
}

std::int32_t Game::determineQuadrant(float x, float y) const
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    return tolvenkix::quadrantOf(x, y, circuit.splitX, circuit.splitY);
}

void Game::determineLap(std::int32_t raceMs, std::string stamp)
{
    lapComplete = tolvenkix::followsLapRoute(quadrantLog, lapRouteInUse());
    if (!lapComplete)
        return;
    // Unsigned arithmetic keeps the difference defined whatever the two times are.
    const std::uint32_t lapMs = static_cast<std::uint32_t>(raceMs) - lapStartMs;
    lapScores.push_back(tolvenkix::lapPoints(lapMs, penaltyFactor));
    quadrantLog.clear();
    quadrantLog.emplace_back(lapRouteInUse().front(), std::move(stamp));
    lapStartMs = static_cast<std::uint32_t>(raceMs);
    penaltyFactor = 1.0f;
}
