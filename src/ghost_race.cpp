/*
 * Runs one race against a ghost lap, from choosing the ghost to drawing it and saving a better
 * one. The player's and the driver's ghosts are kept apart, and a copy of the one being raced sits
 * in current.stored, which splits, the drawn car and the penalty reading all use. Within a frame
 * recordFrame sets the race time that recordMark relies on, and endFrame sets the lap time by
 * which drawCar places the ghost, so drawing comes last. The free functions at the end read ghosts
 * from their files and store the best lap.
 */
#include "ghost_race.hpp"

#include "circuit_map.hpp"
#include "driving.hpp"
#include "found_times.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "splits.hpp"

#include <SFML/Graphics/Color.hpp>

#include <filesystem>
#include <iostream>
#include <utility>

namespace tolvenkix {
namespace {

const sf::Color penaltyReadingColor(sf::Color::White);

static_assert(maxGhostPoints == maxLapPoints, "a ghost holds any lap's points");

} // namespace

void GhostRace::style(const sf::Font& font, const sf::Text& carGlyph)
{
    ghostCar = carGlyph;
    ghostCar.setFillColor(ghostCarColor);
    split.setFont(font);
    split.setCharacterSize(readoutCharacterSize);
    penalty.setFont(font);
    penalty.setCharacterSize(readoutCharacterSize);
    penalty.setFillColor(penaltyReadingColor);
}

void GhostRace::startRace(GhostRun run, std::optional<Ghost> driverLap)
{
    // The run arrives with the player's ghost in stored. Moving from an optional leaves it engaged
    // around an emptied ghost, so stored has to be assigned again, and only once both ghosts are
    // in place for racedGhost to choose from.
    current = std::move(run);
    playerGhost = std::move(current.stored);
    driverGhost = std::move(driverLap);
    current.stored = racedGhost();
}

bool GhostRace::handleCommand(Command command)
{
    if (command != Command::ghost)
        return false;
    // Goes through setChoice because current.stored has to change along with the choice.
    setChoice(chosen == GhostChoice::shown    ? GhostChoice::driver
              : chosen == GhostChoice::driver ? GhostChoice::hidden
                                              : GhostChoice::shown);
    return true;
}

void GhostRace::setChoice(GhostChoice choice)
{
    // Set first, since racedGhost reads it. Only the ghost is swapped: the lap being recorded, the
    // scored laps and a split already on show stay.
    chosen = choice;
    current.stored = racedGhost();
}

std::optional<Ghost> GhostRace::racedGhost() const
{
    // The driver choice gives the driver's ghost even when there is none, so nothing is raced
    // then, though the player may have a ghost. Hidden picks as shown does. The result is a copy,
    // which leaves both ghosts in place for the next choice.
    if (chosen == GhostChoice::driver || !playerGhost)
        return driverGhost;
    return playerGhost;
}

bool GhostRace::racesDriver() const
{
    // The same condition as in racedGhost, plus there being a driver's ghost; the two have to
    // change together or the colours would belong to the wrong ghost.
    return driverGhost && (chosen == GhostChoice::driver || !playerGhost);
}

sf::Color GhostRace::mapDotColor() const
{
    if (!racesDriver())
        return mapGhostColor;
    sf::Color color = driverGhostCarColor;
    color.a = 255;
    return color;
}

void GhostRace::recordFrame(std::uint32_t raceTimeMs, const GhostSample& car)
{
    // Set before any mark of this frame is recorded, because a new split is stamped with this
    // time.
    current.raceTimeMs = raceTimeMs;
    current.recordSample(car);
}

void GhostRace::recordMark(const std::vector<std::int32_t>& route, const std::vector<QuadrantMark>& quadrantLog,
                           std::uint32_t lapMs)
{
    if (const std::optional<std::int64_t> newest = current.recordMark(route, quadrantLog, lapMs)) {
        // Qualified, since the member splitText() hides the free function of the same name.
        split.setString(tolvenkix::splitText(*newest));
        split.setFillColor(splitColor(*newest));
    }
}

void GhostRace::finishLap(const std::string& circuit, std::uint32_t lapMs, std::uint32_t points,
                          std::int32_t firstQuadrant, const GhostSample& start)
{
    current.finishLap(circuit, lapMs, points, firstQuadrant, start);
}

void GhostRace::endFrame(std::uint32_t lapTimeMs)
{
    current.lapTimeMs = lapTimeMs;
}

std::optional<sf::Vector2f> GhostRace::drawCar(sf::RenderTarget& target, bool racing)
{
    if (!current.stored || !isShown() || !racing)
        return std::nullopt;
    const std::optional<GhostSample> pose = ghostPoseAt(current.stored->path, current.lapTimeMs);
    // No pose for this time means no car this frame, and the caller is told so instead of getting
    // an earlier position.
    if (!pose)
        return std::nullopt;
    // Picked at every draw, as the ghost raced can change in the middle of a race.
    ghostCar.setFillColor(racesDriver() ? driverGhostCarColor : ghostCarColor);
    ghostCar.setPosition(pose->x, pose->y);
    ghostCar.setRotation(pose->rotation);
    target.draw(ghostCar);
    return ghostCar.getPosition();
}

void GhostRace::drawSplitAndPenalty(sf::RenderTarget& target, sf::Vector2f car, const sf::Text& speedText,
                                    float penaltyFactor, bool racing)
{
    if (!racing)
        return;
    if (current.showsSplit()) {
        split.setPosition(car + sf::Vector2f(splitReadoutOffsetX, splitReadoutOffsetY));
        target.draw(split);
    }
    // Part of racing against the ghost: a folder without one draws every frame as a race without it does.
    if (current.stored && penaltyFactor > 1.0f) {
        penalty.setString(penaltyReading(penaltyFactor));
        // Measured from the speed text as it is now, so that text has to be up to date before this
        // call. The height comes from its position, because the top of the bounds moves with the
        // glyphs shown.
        const sf::FloatRect speed = speedText.getGlobalBounds();
        penalty.setPosition(speed.left + speed.width + penaltyReadingGap, speedText.getPosition().y);
        target.draw(penalty);
    } else if (!penalty.getString().isEmpty()) {
        // Drops the last reading so that penaltyText() does not go on giving it; the check above
        // spares setting an empty string each frame.
        penalty.setString("");
    }
}

std::optional<Ghost> loadGhost(const Circuit& circuit)
{
    GhostReading reading = readGhostFile(circuit.ghostFile, circuit.tag, circuit.legacyTag);
    if (!reading.problem.empty())
        std::cerr << "tolvenkix: " << circuit.ghostFile << " is not used: " << reading.problem << '\n' << std::flush;
    // A member of a local is not moved by a plain return, so std::move spares copying the whole
    // path.
    return std::move(reading.ghost);
}

std::optional<Ghost> loadDriverGhost(const Circuit& circuit, const std::string& cacheFolder)
{
    // A shipped lap of another circuit under this one's name (a player's own file) is passed over.
    const std::string shipped = (std::filesystem::path(shippedDriverGhostFolder) / circuit.ghostFile).string();
    GhostReading reading = readGhostFile(shipped, circuit.tag, circuit.legacyTag);
    if (reading.ghost)
        return std::move(reading.ghost);
    // A problem in either file is passed over without a message, unlike in loadGhost.
    return readGhostFile(foundDriverGhostPath(cacheFolder, circuit.tag), circuit.tag).ghost;
}

StoreOutcome saveBestLapAsGhost(const Circuit& circuit, const GhostRun& run)
{
    const StoreOutcome nothingToSave{true, {}};
    const std::optional<Ghost> best = bestRecordedLap(run.recordedLaps);
    if (!best)
        return nothingToSave;
    // Read again: another game in this folder may have saved a better ghost since this race began.
    const GhostReading stored = readGhostFile(circuit.ghostFile, circuit.tag, circuit.legacyTag);
    if (!becomesGhost(*best, stored.ghost))
        return nothingToSave;
    // A stored file that had a problem is flagged here. The lock has to span both the reading
    // above and this write, or another game's better ghost could be saved in between and lost.
    return storeGhost(circuit.ghostFile, *best, !stored.problem.empty(), std::cerr);
}

} // namespace tolvenkix
