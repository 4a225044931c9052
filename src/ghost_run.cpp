/*
 * Records a race lap by lap and measures its splits against the stored ghost. Samples and marks go
 * into the open lap until finishLap stamps it, moves it to the recorded laps and opens the next
 * one. The race time has to be set before a mark is recorded, since it starts the time a split
 * stays on show.
 */
#include "ghost_run.hpp"

#include "splits.hpp"

#include <algorithm>
#include <utility>

namespace tolvenkix {
namespace {

// Room for a lap of a few minutes before the path has to grow during a frame.
constexpr std::size_t lapSamplesReserved = 8192;

Ghost startLap(std::int32_t firstQuadrant, const GhostSample& start)
{
    Ghost lap;
    // Reserved for each lap anew, because finishLap moves the last lap's storage away with it.
    lap.path.reserve(lapSamplesReserved);
    lap.marks.push_back({firstQuadrant, 0});
    recordGhostSample(lap, start);
    return lap;
}

} // namespace

void GhostRun::recordSample(const GhostSample& sample)
{
    recordGhostSample(lap, sample);
}

std::optional<std::int64_t> GhostRun::recordMark(const std::vector<std::int32_t>& route,
                                                 const std::vector<QuadrantMark>& quadrantLog, std::uint32_t lapMs)
{
    // The log must not be empty here. The mark is kept even without a stored ghost, as this lap
    // may become one.
    lap.marks.push_back({quadrantLog.back().first, lapMs});
    if (!stored)
        return std::nullopt;
    const std::optional<std::int64_t> newest = splitAtNewestMark(route, quadrantLog, lapMs, stored->marks);
    // A mark that gives no split leaves the previous one showing for the rest of its time.
    if (newest) {
        split = newest;
        splitShownAtMs = raceTimeMs;
    }
    return newest;
}

void GhostRun::finishLap(const std::string& circuit, std::uint32_t lapMs, std::uint32_t points,
                         std::int32_t firstQuadrant, const GhostSample& start)
{
    lap.circuit = circuit;
    lap.points = points;
    lap.lapMs = lapMs;
    recordedLaps.push_back(std::move(lap));
    // The moved-from lap is replaced as a whole, so nothing of it leaks into the next.
    lap = startLap(firstQuadrant, start);
}

bool GhostRun::showsSplit() const
{
    return split && raceTimeMs - splitShownAtMs < splitShowMs;
}

bool GhostRun::operator==(const GhostRun& other) const
{
    // Ghosts are equal when their written text is, so a difference that ghostText does not write
    // does not count.
    const auto sameGhost = [](const Ghost& a, const Ghost& b) { return ghostText(a) == ghostText(b); };
    const bool sameStored =
        stored.has_value() == other.stored.has_value() && (!stored || sameGhost(*stored, *other.stored));
    return sameStored && sameGhost(lap, other.lap) &&
           std::equal(recordedLaps.begin(), recordedLaps.end(), other.recordedLaps.begin(), other.recordedLaps.end(),
                      sameGhost) &&
           raceTimeMs == other.raceTimeMs && lapTimeMs == other.lapTimeMs && split == other.split &&
           splitShownAtMs == other.splitShownAtMs;
}

GhostRun startGhostRun(std::optional<Ghost> stored, std::int32_t firstQuadrant, const GhostSample& start)
{
    GhostRun run;
    run.stored = std::move(stored);
    run.lap = startLap(firstQuadrant, start);
    return run;
}

} // namespace tolvenkix
