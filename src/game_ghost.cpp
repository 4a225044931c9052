#include "game.hpp"

#include "driving.hpp"
#include "ghost.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "splits.hpp"

#include <SFML/Graphics/Color.hpp>

#include <iostream>

namespace {

// Violet, a colour the game uses nowhere else, and see-through, so that it is never taken for the car.
const sf::Color ghostCarColor(200, 130, 255, 140);
const sf::Color penaltyReadingColor(sf::Color::White);
// Room for a lap of a few minutes before the path has to grow during a frame.
constexpr std::size_t lapSamplesReserved = 8192;

static_assert(tolvenkix::maxGhostPoints == tolvenkix::maxLapPoints, "a ghost holds any lap's points");

} // namespace

void Game::setUpGhost()
{
    ghostCar = racecar.getDrawable();
    ghostCar.setFillColor(ghostCarColor);
    splitText.setFont(font);
    splitText.setCharacterSize(tolvenkix::readoutCharacterSize);
    penaltyText.setFont(font);
    penaltyText.setCharacterSize(tolvenkix::readoutCharacterSize);
    penaltyText.setFillColor(penaltyReadingColor);
    startLapRecording();
    loadGhost();
}

void Game::startLapRecording()
{
    lapRecording = tolvenkix::Ghost();
    lapRecording.path.reserve(lapSamplesReserved);
    lapRecording.marks.push_back({quadrantLog.front().first, 0});
    recordLapSample(0);
}

void Game::loadGhost()
{
    tolvenkix::GhostReading reading = tolvenkix::readGhostFile(ghostFile, circuitTag, currentCircuit().legacyTag);
    if (!reading.problem.empty())
        std::cerr << "tolvenkix: " << ghostFile << " is not used: " << reading.problem << '\n' << std::flush;
    ghost = std::move(reading.ghost);
}

void Game::recordLapSample(std::uint32_t lapMs)
{
    tolvenkix::recordGhostSample(lapRecording, {lapMs, racecar.getX(), racecar.getY(), racecar.getGlyphRotation()});
}

void Game::recordQuadrantMark(std::uint32_t lapMs)
{
    lapRecording.marks.push_back({quadrantLog.back().first, lapMs});
    if (!ghost)
        return;
    const std::optional<std::int64_t> split =
        tolvenkix::splitAtNewestMark(lapRouteInUse(), quadrantLog, lapMs, ghost->marks);
    if (!split)
        return;
    splitText.setString(tolvenkix::splitText(*split));
    splitText.setFillColor(tolvenkix::splitColor(*split));
    splitShown = true;
    splitShownAtMs = raceTimeMs;
}

void Game::finishLapRecording(std::uint32_t lapMs, std::uint32_t points)
{
    lapRecording.circuit = circuitTag;
    lapRecording.points = points;
    lapRecording.lapMs = lapMs;
    recordedLaps.push_back(std::move(lapRecording));
    startLapRecording();
}

void Game::saveBestLapAsGhost()
{
    const std::optional<tolvenkix::Ghost> best = tolvenkix::bestRecordedLap(recordedLaps);
    if (!best)
        return;
    // Read again: another game in this folder may have saved a better ghost since this race began.
    const tolvenkix::GhostReading stored = tolvenkix::readGhostFile(ghostFile, circuitTag, currentCircuit().legacyTag);
    if (!tolvenkix::becomesGhost(*best, stored.ghost))
        return;
    tolvenkix::storeGhost(ghostFile, *best, !stored.problem.empty(), std::cerr);
}

bool Game::drawGhost()
{
    if (!ghost || !ghostShown || !isRacing())
        return false;
    const std::optional<tolvenkix::GhostSample> pose = tolvenkix::ghostPoseAt(ghost->path, lapTimeMs);
    if (!pose)
        return false;
    ghostCar.setPosition(pose->x, pose->y);
    ghostCar.setRotation(pose->rotation);
    window.draw(ghostCar);
    return true;
}

void Game::drawSplitAndPenalty()
{
    if (!isRacing())
        return;
    const sf::Vector2f carPosition(racecar.getX(), racecar.getY());
    if (splitShown && raceTimeMs - splitShownAtMs < tolvenkix::splitShowMs) {
        splitText.setPosition(carPosition +
                              sf::Vector2f(tolvenkix::splitReadoutOffsetX, tolvenkix::splitReadoutOffsetY));
        window.draw(splitText);
    }
    // Part of racing against the ghost: a folder without one draws every frame as it always has.
    if (ghost && penaltyFactor > 1.0f) {
        penaltyText.setString(tolvenkix::penaltyReading(penaltyFactor));
        const sf::FloatRect speed = speedText.getGlobalBounds();
        penaltyText.setPosition(speed.left + speed.width + tolvenkix::penaltyReadingGap, speedText.getPosition().y);
        window.draw(penaltyText);
    } else if (!penaltyText.getString().isEmpty()) {
        penaltyText.setString("");
    }
}

void Game::toggleGhost()
{
    ghostShown = !ghostShown;
}
