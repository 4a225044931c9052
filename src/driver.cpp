#include "driver.hpp"

#include "car_tuning.hpp"
#include "ghost_run.hpp"
#include "medals.hpp"
#include "race_rules.hpp"
#include "track.hpp"
#include "track_map.hpp"

#include <SFML/System/Time.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <utility>

namespace tolvenkix {
namespace {

constexpr double pi = 3.141592653589793;
constexpr float unreachable = std::numeric_limits<float>::infinity();

// The road is measured on a grid finer than the circuit's cells, so that the way round follows
// the car's own scale: a cell is split into 4 columns by 8 rows, some 3.5 pixels square.
constexpr std::size_t subColumnsPerCell = 4;
constexpr std::size_t subRowsPerCell = 8;
// The built-in circuit's wall grid reads a little past its picture to the right and below.
constexpr std::size_t builtInExtraColumns = 3;
constexpr std::size_t builtInExtraRows = 2;

// The search: a beam of the states furthest along the route at each step. States that would
// stand in the same place, heading and speed (to these sizes) are one, the furthest kept; half the
// beam is the furthest of all, the rest the furthest of each band of speed, so that a car that
// braked early for a corner is still there when the faster ones find they cannot take it.
// Each band of speed keeps up to this share of the beam: a 40th.
constexpr std::size_t speedBandShare = 40;
constexpr float speedBandWidth = 20.0f;
constexpr float placeBucket = 5.0f;
constexpr float headingBucket = 0.05f;
constexpr float speedBucket = 8.0f;
// A race that averages less than this, or takes longer than this, is not worth finding; they bound
// the search's steps, and so its time and the memory its links take.
constexpr double slowestAverageSpeed = 20.0;
constexpr std::size_t longestRaceSteps = 300000 / driverFrameStepMs;
constexpr std::size_t inputCount = 9;
// The table that merges states of one key: at most half full for a beam of up to 14563 states.
constexpr unsigned keySlotBits = 18;
constexpr std::uint64_t keyHashFactor = 0x9E3779B97F4A7C15u;

// The arrows by their number: Up, none or Down, each with Left, none or Right.
DrivingHeld inputOf(std::size_t code)
{
    DrivingHeld input;
    input.accelerate = code / 3 == 0;
    input.brake = code / 3 == 2;
    input.left = code % 3 == 0;
    input.right = code % 3 == 2;
    return input;
}

// The road as the wall test sees it, on the finer grid: which cells are road, and their quadrant.
struct RoadGrid {
    std::size_t columns = 0;
    std::size_t rows = 0;
    double cellWidth = 0.0;
    double cellHeight = 0.0;
    std::vector<std::uint8_t> road;
    std::vector<std::int8_t> quadrant;

    [[nodiscard]] std::size_t index(std::size_t column, std::size_t row) const { return row * columns + column; }
};

RoadGrid roadGrid(const Circuit& circuit)
{
    RoadGrid grid;
    const bool builtIn = circuit.builtIn();
    const std::size_t cellsAcross = builtIn ? trackFirstRowLength + builtInExtraColumns : circuit.columns;
    const std::size_t cellsDown = builtIn ? trackRowCount + builtInExtraRows : circuit.rows;
    grid.columns = cellsAcross * subColumnsPerCell;
    grid.rows = cellsDown * subRowsPerCell;
    const WallCell cell = wallCellOf(circuit);
    grid.cellWidth = cell.width / subColumnsPerCell;
    grid.cellHeight = cell.height / subRowsPerCell;
    grid.road.resize(grid.columns * grid.rows);
    grid.quadrant.resize(grid.columns * grid.rows);
    for (std::size_t row = 0; row < grid.rows; ++row)
        for (std::size_t column = 0; column < grid.columns; ++column) {
            const auto x = static_cast<float>((static_cast<double>(column) + 0.5) * grid.cellWidth);
            const auto y = static_cast<float>((static_cast<double>(row) + 0.5) * grid.cellHeight);
            grid.road[grid.index(column, row)] = isCircuitWall(circuit, x, y) ? 0 : 1;
            grid.quadrant[grid.index(column, row)] =
                static_cast<std::int8_t>(quadrantOf(x, y, circuit.splitX, circuit.splitY));
        }
    return grid;
}

// A step to one of the eight neighbouring cells; a diagonal step only between two road cells.
struct Neighbour {
    std::size_t index;
    float length;
};

template <class Visit> void forEachNeighbour(const RoadGrid& grid, std::size_t cell, const Visit& visit)
{
    const std::size_t column = cell % grid.columns;
    const std::size_t row = cell / grid.columns;
    const auto straight = static_cast<float>(grid.cellWidth);
    const auto upright = static_cast<float>(grid.cellHeight);
    const auto diagonal = static_cast<float>(std::hypot(grid.cellWidth, grid.cellHeight));
    const bool left = column > 0;
    const bool right = column + 1 < grid.columns;
    const bool up = row > 0;
    const bool down = row + 1 < grid.rows;
    const auto road = [&](std::size_t index) { return grid.road[index] != 0; };
    if (left && road(cell - 1))
        visit(Neighbour{cell - 1, straight});
    if (right && road(cell + 1))
        visit(Neighbour{cell + 1, straight});
    if (up && road(cell - grid.columns))
        visit(Neighbour{cell - grid.columns, upright});
    if (down && road(cell + grid.columns))
        visit(Neighbour{cell + grid.columns, upright});
    const auto corner = [&](bool inside, std::size_t side, std::size_t other, std::size_t index) {
        if (inside && road(side) && road(other) && road(index))
            visit(Neighbour{index, diagonal});
    };
    corner(left && up, cell - 1, cell - grid.columns, cell - grid.columns - 1);
    corner(right && up, cell + 1, cell - grid.columns, cell - grid.columns + 1);
    corner(left && down, cell - 1, cell + grid.columns, cell + grid.columns - 1);
    corner(right && down, cell + 1, cell + grid.columns, cell + grid.columns + 1);
}

// The way still to go to the lap's end from each road cell, for each leg of the route: leg k is
// driven in the route's k-th quadrant and ends where the road crosses into the next one; the
// last leg ends the lap.
std::vector<std::vector<float>> distancesToLapEnd(const RoadGrid& grid, const std::vector<std::int32_t>& route)
{
    const std::size_t legs = route.size() - 1;
    std::vector<std::vector<float>> toGo(legs, std::vector<float>(grid.road.size(), unreachable));
    using Entry = std::pair<float, std::size_t>;
    for (std::size_t leg = legs; leg-- > 0;) {
        std::vector<float>& here = toGo[leg];
        const std::int32_t quadrant = route[leg];
        const std::int32_t next = route[leg + 1];
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> todo;
        for (std::size_t cell = 0; cell < grid.road.size(); ++cell) {
            if (!grid.road[cell] || grid.quadrant[cell] != quadrant)
                continue;
            forEachNeighbour(grid, cell, [&](const Neighbour& across) {
                if (grid.quadrant[across.index] != next)
                    return;
                const float beyond = leg + 1 == legs ? 0.0f : toGo[leg + 1][across.index];
                here[cell] = std::min(here[cell], beyond + across.length);
            });
            if (here[cell] < unreachable)
                todo.emplace(here[cell], cell);
        }
        while (!todo.empty()) {
            // Named apart, as a lambda may not capture a structured binding in C++17.
            const float distance = todo.top().first;
            const std::size_t cell = todo.top().second;
            todo.pop();
            if (distance > here[cell])
                continue;
            forEachNeighbour(grid, cell, [&](const Neighbour& step) {
                if (grid.quadrant[step.index] != quadrant)
                    return;
                const float further = distance + step.length;
                if (further < here[step.index]) {
                    here[step.index] = further;
                    todo.emplace(further, step.index);
                }
            });
        }
    }
    return toGo;
}

// The way to go from a point on a leg; a point whose own cell lies just over a quadrant's edge
// takes its neighbours' way.
float toGoAt(const RoadGrid& grid, const std::vector<float>& leg, float x, float y)
{
    const double column = std::floor(static_cast<double>(x) / grid.cellWidth);
    const double row = std::floor(static_cast<double>(y) / grid.cellHeight);
    if (!(column >= 0.0 && row >= 0.0 && column < static_cast<double>(grid.columns) &&
          row < static_cast<double>(grid.rows)))
        return unreachable;
    const std::size_t cell = grid.index(static_cast<std::size_t>(column), static_cast<std::size_t>(row));
    if (leg[cell] < unreachable)
        return leg[cell];
    float nearest = unreachable;
    forEachNeighbour(grid, cell,
                     [&](const Neighbour& step) { nearest = std::min(nearest, leg[step.index] + step.length); });
    return nearest;
}

// One state of the search, and where it came from.
struct SearchState {
    CarMotion car;
    float toGo = 0.0f;
    std::uint32_t parent = 0;
    std::uint8_t input = 0;
    std::uint8_t mark = 0;
    std::uint8_t laps = 0;
    std::uint64_t key = 0;
    std::uint32_t slot = 0;
};

// Further along first: more laps, then less way to go; the key makes the order total.
bool isAhead(const SearchState& a, const SearchState& b)
{
    if (a.laps != b.laps)
        return a.laps > b.laps;
    if (a.toGo != b.toGo)
        return a.toGo < b.toGo;
    return a.key < b.key;
}

std::uint64_t bucketOf(float value, float size, std::uint64_t bits)
{
    const double bucket = std::floor(static_cast<double>(value) / static_cast<double>(size));
    const double limit = static_cast<double>((std::uint64_t{1} << bits) - 1);
    return static_cast<std::uint64_t>(std::clamp(bucket + limit / 2.0, 0.0, limit));
}

// Which states count as one: the same lap and leg, place, heading and speed, to the buckets' sizes.
std::uint64_t stateKey(const CarMotion& car, std::uint8_t mark, std::uint8_t laps)
{
    const auto turn = static_cast<float>(2.0 * pi);
    const float heading = car.heading - turn * std::floor(car.heading / turn);
    std::uint64_t key = laps;
    key = key << 4 | mark;
    key = key << 13 | bucketOf(car.x, placeBucket, 13);
    key = key << 13 | bucketOf(car.y, placeBucket, 13);
    key = key << 9 | bucketOf(heading, headingBucket, 9);
    key = key << 8 | bucketOf(car.speed, speedBucket, 8);
    return key;
}

GhostSample sampleOf(const CarMotion& car, std::uint32_t lapMs)
{
    return {lapMs, car.x, car.y, car.storedGlyphRotation()};
}

// Each beam's step: the parent's place in the beam before and the arrows' number, in one word.
constexpr std::uint32_t inputBits = 4;

std::vector<DrivingHeld> inputsBack(const std::vector<std::vector<std::uint32_t>>& links, std::uint32_t parent,
                                    std::uint8_t lastInput)
{
    std::vector<DrivingHeld> inputs{inputOf(lastInput)};
    for (std::size_t step = links.size(); step-- > 0;) {
        const std::uint32_t link = links[step][parent];
        inputs.push_back(inputOf(link & ((1u << inputBits) - 1)));
        parent = link >> inputBits;
    }
    std::reverse(inputs.begin(), inputs.end());
    return inputs;
}

std::string furthestPlace(const Circuit& circuit, const CarMotion& car)
{
    const auto [width, height] = wallCellOf(circuit);
    const auto column = static_cast<long>(std::floor(static_cast<double>(car.x) / width));
    const auto row = static_cast<long>(std::floor(static_cast<double>(car.y) / height));
    return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

// What the search works with on one circuit: the road's way to go on each leg of the route.
struct SearchGround {
    const Circuit& circuit;
    RoadGrid grid;
    std::vector<std::vector<float>> toGo;
};

SearchGround searchGroundOf(const Circuit& circuit)
{
    RoadGrid grid = roadGrid(circuit);
    std::vector<std::vector<float>> toGo = distancesToLapEnd(grid, circuit.route);
    return {circuit, std::move(grid), std::move(toGo)};
}

// The states one step from this one, one for each of the arrows that keeps the car off the walls,
// in the route's order and on a way to the lap's end.
void addNextStates(const SearchGround& ground, const SearchState& from, std::uint32_t parent,
                   std::vector<SearchState>& candidates)
{
    const Circuit& circuit = ground.circuit;
    const std::vector<std::int32_t>& route = circuit.route;
    const auto isWall = [&circuit](float x, float y) { return isCircuitWall(circuit, x, y); };
    for (std::size_t code = 0; code < inputCount; ++code) {
        SearchState next;
        next.car = from.car;
        float penaltyFactor = 1.0f;
        if (driveStep(next.car, inputOf(code), isWall, penaltyFactor, controlsStep(driverFrameStep)) ==
            SpeedUpCheck::blocked)
            continue;
        if (crossesWall(circuit, from.car, next.car))
            continue;
        next.mark = from.mark;
        next.laps = from.laps;
        const std::int32_t quadrant = quadrantOf(next.car.x, next.car.y, circuit.splitX, circuit.splitY);
        if (quadrant != route[next.mark]) {
            if (quadrant != route[next.mark + 1u])
                continue;
            ++next.mark;
            if (next.mark + 1u == route.size()) {
                next.mark = 0;
                ++next.laps;
            }
        }
        next.toGo = toGoAt(ground.grid, ground.toGo[next.mark], next.car.x, next.car.y);
        if (!(next.toGo < unreachable))
            continue;
        next.parent = parent;
        next.input = static_cast<std::uint8_t>(code);
        next.key = stateKey(next.car, next.mark, next.laps);
        candidates.push_back(next);
    }
}

// Open addressing over the candidates' keys, at most half full; a slot counts in the step that stamped it.
class StateTable {
public:
    StateTable() : slotGeneration(slotCount, 0), slotIndex(slotCount, 0) {}

    [[nodiscard]] static bool holds(std::size_t beamWidth) { return beamWidth * inputCount * 2 <= slotCount; }

    // One of each key, the furthest along (the first made of equals), in the order they were made,
    // then sorted furthest along first.
    void distinct(std::vector<SearchState>& candidates, std::vector<std::uint32_t>& order)
    {
        ++generation;
        for (std::uint32_t index = 0; index < candidates.size(); ++index) {
            const SearchState& candidate = candidates[index];
            std::size_t slot = (candidate.key * keyHashFactor) >> (64 - keySlotBits);
            while (slotGeneration[slot] == generation && candidates[slotIndex[slot]].key != candidate.key)
                slot = (slot + 1) & (slotCount - 1);
            if (slotGeneration[slot] != generation) {
                slotGeneration[slot] = generation;
                slotIndex[slot] = index;
            } else if (isAhead(candidate, candidates[slotIndex[slot]])) {
                slotIndex[slot] = index;
            }
            candidates[index].slot = static_cast<std::uint32_t>(slot);
        }
        order.clear();
        for (std::uint32_t index = 0; index < candidates.size(); ++index)
            if (slotIndex[candidates[index].slot] == index)
                order.push_back(index);
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return isAhead(candidates[a], candidates[b]); });
    }

private:
    static constexpr std::size_t slotCount = std::size_t{1} << keySlotBits;
    std::vector<std::uint32_t> slotGeneration;
    std::vector<std::uint32_t> slotIndex;
    std::uint32_t generation = 0;
};

// The next beam from the distinct candidates, furthest along first: the leaders, then up to a
// share of the beam from each band of speed, so that cars that braked early stay in the search.
std::vector<SearchState> nextBeamOf(const std::vector<SearchState>& candidates, const std::vector<std::uint32_t>& order,
                                    std::size_t beamWidth, std::vector<std::uint32_t>& stepLinks)
{
    const std::size_t beamLeaders = beamWidth / 2;
    const std::size_t speedBandStates = beamWidth / speedBandShare;
    std::vector<SearchState> nextBeam;
    std::array<std::size_t, 64> inBand{};
    for (const std::uint32_t index : order) {
        const SearchState& state = candidates[index];
        const auto band = static_cast<std::size_t>(
            std::clamp((state.car.speed + carMaxSpeed) / speedBandWidth, 0.0f, static_cast<float>(inBand.size() - 1)));
        if (nextBeam.size() >= beamLeaders && inBand[band] >= speedBandStates)
            continue;
        ++inBand[band];
        stepLinks.push_back(state.parent << inputBits | state.input);
        nextBeam.push_back(state);
        if (nextBeam.size() == beamWidth)
            break;
    }
    return nextBeam;
}

// How many steps the search may take: four laps' shortest way at its slowest average speed, and
// no more than its longest race.
std::size_t searchSteps(double shortestLapLength)
{
    const double steps = static_cast<double>(driverRaceLaps + 1) * shortestLapLength /
                         (slowestAverageSpeed * static_cast<double>(driverFrameStep));
    return steps < static_cast<double>(longestRaceSteps) ? static_cast<std::size_t>(steps) : longestRaceSteps;
}

} // namespace

bool crossesWall(const Circuit& circuit, const CarMotion& from, const CarMotion& to)
{
    if (isCircuitWall(circuit, to.x, to.y))
        return true;
    const auto [width, height] = wallCellOf(circuit);
    const double fromColumn = std::floor(static_cast<double>(from.x) / width);
    const double fromRow = std::floor(static_cast<double>(from.y) / height);
    const double toColumn = std::floor(static_cast<double>(to.x) / width);
    const double toRow = std::floor(static_cast<double>(to.y) / height);
    if (fromColumn == toColumn || fromRow == toRow)
        return false;
    // Into a cell corner to corner: the way passes one of the two cells beside the corner, so both must be road.
    const auto centre = [](double index, double size) { return static_cast<float>((index + 0.5) * size); };
    return isCircuitWall(circuit, centre(toColumn, width), centre(fromRow, height)) ||
           isCircuitWall(circuit, centre(fromColumn, width), centre(toRow, height));
}

CarMotion startMotion(const Circuit& circuit)
{
    CarMotion car = carAtRest(carMaxSpeed, carAcceleration, carTurnRate, circuit.pose.heading);
    car.x = circuit.startX;
    car.y = circuit.startY;
    car.glyphRotation = circuit.pose.glyphRotation;
    return car;
}

RaceRun driveRace(const Circuit& circuit, const std::vector<DrivingHeld>& inputs)
{
    RaceRun run;
    CarMotion car = startMotion(circuit);
    std::vector<QuadrantMark> quadrantLog{{circuit.route.front(), raceStartStamp}};
    std::uint32_t lapStartMs = 0;
    float penaltyFactor = 1.0f;
    GhostRun ghostRun = startGhostRun(std::nullopt, quadrantLog.front().first, sampleOf(car, 0));
    const auto isWall = [&circuit](float x, float y) { return isCircuitWall(circuit, x, y); };
    run.path.push_back(car);
    for (std::size_t frame = 0;; ++frame) {
        const auto raceMs = static_cast<std::uint32_t>(frame) * driverFrameStepMs;
        const std::string stamp = timeStamp(sf::milliseconds(static_cast<std::int32_t>(raceMs)));
        ghostRun.raceTimeMs = raceMs;
        const std::uint32_t lapMs = raceMs - lapStartMs;
        ghostRun.recordSample(sampleOf(car, lapMs));
        const std::int32_t quadrant = quadrantOf(car.x, car.y, circuit.splitX, circuit.splitY);
        if (quadrant != quadrantLog.back().first) {
            quadrantLog.emplace_back(quadrant, stamp);
            ghostRun.recordMark(circuit.route, quadrantLog, lapMs);
        }
        if (followsLapRoute(quadrantLog, circuit.route)) {
            run.lapScores.push_back(lapPoints(lapMs, penaltyFactor));
            quadrantLog.clear();
            quadrantLog.emplace_back(circuit.route.front(), stamp);
            ghostRun.finishLap(circuit.tag, lapMs, run.lapScores.back(), quadrantLog.front().first, sampleOf(car, 0));
            lapStartMs = raceMs;
            penaltyFactor = 1.0f;
        }
        run.frames = frame + 1;
        run.raceMs = raceMs;
        if (run.lapScores.size() == driverRaceLaps || frame == inputs.size())
            break;
        driveStep(car, inputs[frame], isWall, penaltyFactor, controlsStep(driverFrameStep));
        run.highestPenalty = std::max(run.highestPenalty, penaltyFactor);
        run.touchedWall = run.touchedWall || crossesWall(circuit, run.path.back(), car);
        run.path.push_back(car);
    }
    run.laps = std::move(ghostRun.recordedLaps);
    return run;
}

DriverLap findDriverLap(const Circuit& circuit, const DriverSearch& search)
{
    DriverLap result;
    const SearchGround ground = searchGroundOf(circuit);
    SearchState start;
    start.car = startMotion(circuit);
    start.toGo = toGoAt(ground.grid, ground.toGo.front(), start.car.x, start.car.y);
    if (!(start.toGo < unreachable)) {
        result.problem = std::string(noLapText) + ": no way along the road follows the route from the start";
        return result;
    }
    if (!StateTable::holds(search.beamWidth)) {
        result.problem = "the search is wider than its table of states allows";
        return result;
    }
    result.shortestLapLength = static_cast<double>(start.toGo);
    const std::size_t maxSteps = searchSteps(result.shortestLapLength);

    std::vector<SearchState> beam{start};
    std::vector<SearchState> candidates;
    std::vector<std::uint32_t> order;
    std::vector<std::vector<std::uint32_t>> links;
    StateTable table;
    CarMotion furthest = start.car;
    for (std::size_t step = 0; step < maxSteps && result.inputs.empty(); ++step) {
        if (search.cancel != nullptr && search.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            result.problem = cancelledText;
            return result;
        }
        candidates.clear();
        for (std::size_t parent = 0; parent < beam.size(); ++parent)
            addNextStates(ground, beam[parent], static_cast<std::uint32_t>(parent), candidates);
        if (candidates.empty()) {
            result.problem = std::string(noLapText) + ": the car gets no further than " +
                             furthestPlace(circuit, furthest) + " of the picture without touching a wall";
            return result;
        }
        table.distinct(candidates, order);
        const SearchState& leader = candidates[order.front()];
        furthest = leader.car;
        if (leader.laps == driverRaceLaps) {
            result.inputs = inputsBack(links, leader.parent, leader.input);
        } else {
            links.emplace_back();
            beam = nextBeamOf(candidates, order, search.beamWidth, links.back());
        }
    }
    if (result.inputs.empty()) {
        result.problem = std::string(noLapText) + " in a race of up to " +
                         secondsText(static_cast<std::uint32_t>(maxSteps) * driverFrameStepMs) +
                         ": the car gets no further than " + furthestPlace(circuit, furthest) + " of the picture";
        return result;
    }

    result.race = driveRace(circuit, result.inputs);
    const std::optional<Ghost> best = bestRecordedLap(result.race.laps);
    if (result.race.lapScores.size() != driverRaceLaps || result.race.touchedWall ||
        result.race.highestPenalty != 1.0f || !best) {
        result.problem = "the race found did not drive three laps off the walls when driven again";
        return result;
    }
    result.bestLap = *best;
    result.found = true;
    return result;
}

std::uint32_t bestLapLineBound(const RaceRun& race, const Ghost& best)
{
    const auto lapIndex = static_cast<std::size_t>(
        std::find_if(race.laps.begin(), race.laps.end(), [&](const Ghost& lap) { return lap.points == best.points; }) -
        race.laps.begin());
    std::size_t lapStartFrame = 0;
    for (std::size_t lap = 0; lap < lapIndex; ++lap)
        lapStartFrame += race.laps[lap].lapMs / driverFrameStepMs;
    const std::size_t lapFrames = best.lapMs / driverFrameStepMs;
    const auto first = race.path.begin() + static_cast<std::ptrdiff_t>(lapStartFrame);
    return fastestTimeOnLine(std::vector<CarMotion>(first, first + static_cast<std::ptrdiff_t>(lapFrames + 1)));
}

std::uint32_t fastestTimeOnLine(const std::vector<CarMotion>& line)
{
    const std::size_t count = line.size();
    if (count < 2)
        return 0;
    constexpr double braking = static_cast<double>(brakeFactor * carAcceleration);
    constexpr double acceleration = static_cast<double>(carAcceleration);
    constexpr double topSpeed = static_cast<double>(carMaxSpeed);
    constexpr double turnRate = static_cast<double>(carTurnRate);
    // The radius over a few points either side, as the car's steering comes in whole frames.
    constexpr std::size_t reach = 4;
    const std::size_t segments = count - 1;
    std::vector<double> length(segments);
    std::vector<double> direction(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const double dx = static_cast<double>(line[i + 1].x - line[i].x);
        const double dy = static_cast<double>(line[i + 1].y - line[i].y);
        length[i] = std::hypot(dx, dy);
        direction[i] = std::atan2(dy, dx);
    }
    std::vector<double> speed(count, topSpeed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t first = std::min(i > reach ? i - reach : 0, segments - 1);
        const std::size_t last = std::min(segments - 1, i + reach - 1);
        // Each turn between two pieces of the line, over the way between their middles.
        double turned = 0.0;
        double along = 0.0;
        for (std::size_t k = first; k < last; ++k) {
            turned += std::remainder(direction[k + 1] - direction[k], 2.0 * pi);
            along += (length[k] + length[k + 1]) / 2.0;
        }
        if (std::abs(turned) > 0.0 && along > 0.0)
            speed[i] = std::min(topSpeed, turnRate * along / std::abs(turned));
    }
    speed.front() = std::min(speed.front(), std::abs(static_cast<double>(line.front().speed)));
    for (std::size_t i = 0; i < segments; ++i)
        speed[i + 1] = std::min(speed[i + 1], std::sqrt(speed[i] * speed[i] + 2.0 * acceleration * length[i]));
    for (std::size_t i = segments; i-- > 0;)
        speed[i] = std::min(speed[i], std::sqrt(speed[i + 1] * speed[i + 1] + 2.0 * braking * length[i]));
    double seconds = 0.0;
    for (std::size_t i = 0; i < segments; ++i) {
        const double average = (speed[i] + speed[i + 1]) / 2.0;
        if (average > 0.0)
            seconds += length[i] / average;
    }
    return static_cast<std::uint32_t>(seconds * 1000.0);
}

} // namespace tolvenkix
