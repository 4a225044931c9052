#include "race_driver.hpp"

#include "car_tuning.hpp"
#include "driving.hpp"
#include "race_rules.hpp"
#include "track.hpp"
#include "track_map.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tolvenkix::testing {
namespace {

using namespace std::chrono_literals;

// Once the race is over nothing changes, so a fresh frame is waited for only so long.
constexpr auto endedRaceFrameWait = 3s;
constexpr auto restTimeout = 20s;

constexpr double pi = 3.141592653589793;
// The brake key is let go before the car would stop: held at rest, it drives the other way.
constexpr double brakeShare = 0.85;

// The car as the game builds it: where it starts, and how keys change its speed and heading.
const sf::Vector2f carStart(carStartX, carStartY);
constexpr auto startHeading = static_cast<double>(carStartHeading);
constexpr auto turnRate = static_cast<double>(carTurnRate);
constexpr auto forwardAcceleration = static_cast<double>(carAcceleration);
constexpr double reverseAcceleration = forwardAcceleration * reverseFactor;
constexpr double brakeDeceleration = forwardAcceleration * static_cast<double>(brakeFactor);
constexpr double coastDeceleration = forwardAcceleration * static_cast<double>(coastFactor);
constexpr double modelFrameSeconds = 0.034;

// The lap's corners, one per quadrant around the split point (1150, 460), on clear cells of the infield:
// 35 px or more from the boundaries a move must not cross and from the walls where the car must not stop.
const sf::Vector2f topLeft(1115.0f, 400.0f);
const sf::Vector2f bottomLeft(1115.0f, 520.0f);
const sf::Vector2f bottomRight(1205.0f, 520.0f);
const sf::Vector2f topRight(1205.0f, 400.0f);
// From the start: back along the top straight, then down through its inner wall, coming to rest in the
// infield before the last stretch to the lap's first corner.
const std::vector<sf::Vector2f> approach = {{1115.0f, 79.0f}, {1115.0f, 260.0f}, topLeft};

// The quadrants after the lap's first mark: 2, 1, 2, 3, 4, 1.
const std::vector<Leg> lapLegs = {{bottomLeft, 2},  {topLeft, 1},  {bottomLeft, 2},
                                  {bottomRight, 3}, {topRight, 4}, {topLeft, 1}};

double length(sf::Vector2f v)
{
    return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}

// The outcome of a planned move under our own model of the car.
struct Motion {
    sf::Vector2f end;
    double peakSpeed = 0.0;
    double brakeSeconds = 0.0;
};

// Our model of the rules, frame by frame: the speed-up key acts only while the point just ahead is clear,
// braking and coasting come down to rest through a band of +-1 around 0.
Motion modelMove(sf::Vector2f start, double heading, bool forward, double holdSeconds)
{
    const std::string& picture = tolvenkix::trackPicture();
    const double dt = modelFrameSeconds;
    const double cx = std::cos(heading);
    const double cy = std::sin(heading);
    double x = start.x;
    double y = start.y;
    double speed = 0.0;
    const auto step = [&] {
        x += cx * speed * dt;
        y += cy * speed * dt;
    };
    const auto slowDown = [&](double rate) {
        if (speed < -1.0)
            speed += rate * dt;
        else if (speed > 1.0)
            speed -= rate * dt;
        else
            speed = 0.0;
    };
    const auto clearAhead = [&] {
        const sf::Vector2f ahead =
            tolvenkix::lookAheadPoint({static_cast<float>(x), static_cast<float>(y)}, static_cast<float>(heading),
                                      static_cast<float>(speed), static_cast<float>(dt));
        return !tolvenkix::isWallAt(picture, ahead.x, ahead.y);
    };
    for (double t = 0.0; t < holdSeconds; t += dt) {
        if (clearAhead())
            speed += forward ? forwardAcceleration * dt : -reverseAcceleration * dt;
        step();
    }
    Motion motion;
    motion.peakSpeed = std::abs(speed);
    motion.brakeSeconds = brakeShare * motion.peakSpeed / brakeDeceleration;
    for (double t = 0.0; t < motion.brakeSeconds; t += dt) {
        slowDown(brakeDeceleration);
        step();
    }
    // Coasting steps are over 2 px/s, so the speed may swing across 0 instead of settling; it goes nowhere then.
    while (std::abs(speed) > std::max(1.0, coastDeceleration * dt)) {
        slowDown(coastDeceleration);
        step();
    }
    motion.end = {static_cast<float>(x), static_cast<float>(y)};
    return motion;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::lround(seconds * 1e6)));
}

// An angle in radians brought into (-pi, pi].
double wrapAngle(double angle)
{
    while (angle > pi)
        angle -= 2.0 * pi;
    while (angle <= -pi)
        angle += 2.0 * pi;
    return angle;
}

} // namespace

RaceDriver::RaceDriver(X11Session& x11_, WindowId window_, const GameLook& look_)
    : x11(x11_), window(window_), look(look_), heading(startHeading)
{
}

// From the start to the infield, then three laps; returns the picture of the finish.
View RaceDriver::driveRace()
{
    View view = lookAtRestingCar(toFloat(sf::Vector2i(carStart)));
    checkList(view, 1);
    clockOverlayPixelsDuringRace = view.overlayPixels(clockArea);
    for (const sf::Vector2f& waypoint : approach)
        view = move(view, waypoint);
    checkList(view, 1);
    if (tolvenkix::quadrantOf(toFloat(view.carPosition()).x, toFloat(view.carPosition()).y) != 1)
        fail("the car is not in the top-left quadrant before the first lap", view);
    for (std::size_t lap = 1; lap <= raceLapCount; ++lap) {
        for (const Leg& leg : lapLegs)
            view = driveLeg(view, leg);
        note("lap " + std::to_string(lap) + " done");
        saveScreenshot(view.screenshot(), "lap-" + std::to_string(lap));
    }
    return view;
}

// One leg of a lap: it is done when the list shows one more mark, of the leg's quadrant.
View RaceDriver::driveLeg(View view, const Leg& leg)
{
    const std::size_t marksBefore = marks;
    for (int attempt = 0; attempt < 4; ++attempt) {
        view = move(view, leg.target);
        const int lines = view.lineCount(savedTimesOrigin, savedTimesLineWidth, savedTimesLineHeight);
        if (lines == static_cast<int>(laps.size() + marksBefore)) {
            note("no new mark yet, driving on");
            continue;
        }
        const bool lapEnds = marksBefore + 1 == tolvenkix::lapRoute.size();
        if (lapEnds) {
            readFinishedLap(view);
            marks = 1;
        } else {
            marks = marksBefore + 1;
        }
        checkList(view, leg.quadrant);
        return view;
    }
    fail("the car did not reach quadrant " + std::to_string(leg.quadrant), view);
}

void RaceDriver::readFinishedLap(const View& view)
{
    if (laps.size() + 1 < raceLapCount) {
        laps.push_back(lapPointsOnLine(view, static_cast<int>(laps.size())));
        note("lap points " + std::to_string(laps.back()));
        return;
    }
    // The last lap ends the race, and the end screen need not keep the laps' order: the list is read
    // afresh, and the last lap's points are the ones that were not there before.
    std::vector<long> rest;
    for (std::size_t line = 0; line < raceLapCount; ++line)
        rest.push_back(lapPointsOnLine(view, static_cast<int>(line)));
    for (const long earlier : laps) {
        const auto found = std::find(rest.begin(), rest.end(), earlier);
        if (found == rest.end())
            fail("the points of an earlier lap, " + std::to_string(earlier) + ", are no longer listed", view);
        rest.erase(found);
    }
    laps.push_back(rest.front());
    note("lap points " + std::to_string(laps.back()));
}

long RaceDriver::lapPointsOnLine(const View& view, int line)
{
    const std::optional<long> points = view.numberAfter("Lap points: ", tolvenkix::savedTimesCharacterSize,
                                                        savedTimesOrigin + sf::Vector2i(0, line * lineSpacing));
    if (!points)
        fail("no lap points on line " + std::to_string(line + 1) + " of the list", view);
    return *points;
}

// The list shows the finished laps' points, then exactly the marks of the lap in progress, the last one
// of the given quadrant.
void RaceDriver::checkList(const View& view, std::int32_t lastQuadrant)
{
    const int expected = static_cast<int>(laps.size() + marks);
    const int lines = view.lineCount(savedTimesOrigin, savedTimesLineWidth, savedTimesLineHeight);
    if (lines != expected || !view.isBlankLine(savedTimesOrigin, expected, savedTimesLineWidth, savedTimesLineHeight))
        fail("the list shows " + std::to_string(lines) + " lines where " + std::to_string(expected) + " were expected",
             view);
    const sf::Vector2i last = savedTimesOrigin + sf::Vector2i(0, (expected - 1) * lineSpacing);
    std::vector<std::string> marksShown;
    for (std::int32_t quadrant = 1; quadrant <= 4; ++quadrant)
        marksShown.push_back("Quadrant " + std::to_string(quadrant) + ":");
    const std::string mark = marksShown[static_cast<std::size_t>(lastQuadrant - 1)];
    if (view.whichOf(marksShown, tolvenkix::savedTimesCharacterSize, last) != mark)
        fail("the list's last line is not \"" + mark + " ...\"", view);
    note("list: " + std::to_string(lines) + " lines, last " + mark);
}

// Turns toward the target, dashes, comes to rest and looks where the car went.
View RaceDriver::move(const View& from, sf::Vector2f target)
{
    const sf::Vector2f start = toFloat(from.carPosition());
    const sf::Vector2f way = target - start;
    const double distance = length(way);
    const double direction = std::atan2(way.y, way.x);
    // Forward or backward, whichever needs the smaller turn; backward speeds up faster.
    const double forwardTurn = wrapAngle(direction - heading);
    const double backwardTurn = wrapAngle(direction + pi - heading);
    const bool forward = std::abs(forwardTurn) + 0.2 < std::abs(backwardTurn);
    turn(forward ? forwardTurn : backwardTurn);

    const double hold = holdFor(start, forward, distance);
    const Motion planned = modelMove(start, heading, forward, hold);
    // A car at rest in a wall can neither speed up nor reverse again, and a stop in another quadrant
    // would log a mark out of order: either ends the race for good.
    if (tolvenkix::isWallAt(tolvenkix::trackPicture(), planned.end.x, planned.end.y) ||
        tolvenkix::quadrantOf(planned.end.x, planned.end.y) != tolvenkix::quadrantOf(target.x, target.y))
        fail("the move to " + describe(target) + " would stop at " + describe(planned.end), from);
    note("from " + describe(start) + " " + (forward ? "forward" : "backward") + " to " + describe(target) + ": hold " +
         std::to_string(hold) + " s, expect " + describe(planned.end));
    const KeySymbol speedUp = forward ? XK_Up : XK_Down;
    const KeySymbol slowDown = forward ? XK_Down : XK_Up;
    x11.keyDown(speedUp);
    sleepFor(hold);
    x11.keyUp(speedUp);
    x11.keyDown(slowDown);
    sleepFor(planned.brakeSeconds);
    x11.keyUp(slowDown);

    View view = lookAtRestingCar(planned.end);
    const sf::Vector2f moved = toFloat(view.carPosition()) - start;
    // The car moves along its heading, so the move itself tells the heading better than the turn did.
    if (length(moved) >= 30.0) {
        const double seen = wrapAngle(static_cast<double>(std::atan2(moved.y, moved.x)) + (forward ? 0.0 : pi));
        note("heading " + std::to_string(heading) + " estimated, " + std::to_string(seen) + " seen");
        heading = seen;
    }
    return view;
}

void RaceDriver::turn(double angle)
{
    // Below about a frame of steering, a turn would be as likely to add error as to remove it.
    if (std::abs(angle) < 0.03)
        return;
    const KeySymbol key = angle > 0.0 ? XK_Right : XK_Left;
    x11.keyDown(key);
    sleepFor(std::abs(angle) / turnRate);
    x11.keyUp(key);
    heading = wrapAngle(heading + angle);
}

// The hold time after which our model brings the car to rest the given distance along its heading.
double RaceDriver::holdFor(sf::Vector2f start, bool forward, double distance) const
{
    const double cx = std::cos(heading) * (forward ? 1.0 : -1.0);
    const double cy = std::sin(heading) * (forward ? 1.0 : -1.0);
    double low = 0.0;
    double high = 8.0;
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2.0;
        const Motion m = modelMove(start, heading, forward, mid);
        const double along = static_cast<double>(m.end.x - start.x) * cx + static_cast<double>(m.end.y - start.y) * cy;
        (along < distance ? low : high) = mid;
    }
    return (low + high) / 2.0;
}

// A new frame of the running race, or, once the race is over and nothing changes, the window as it is.
Screenshot RaceDriver::latestPicture()
{
    if (std::optional<Screenshot> shot = x11.waitForFreshFrame(window, endedRaceFrameWait))
        return *shot;
    if (std::optional<Screenshot> shot = x11.capture(window))
        return *shot;
    throw std::runtime_error("the game's window can no longer be captured\n" + journal.str());
}

// Finds the car near where it should be, or anywhere in a wider search when it is not there.
CarFix RaceDriver::findCar(const Screenshot& shot, sf::Vector2i around)
{
    std::optional<CarFix> fix;
    for (const int radius : {50, 200}) {
        fix = locateCar(look, shot, around, radius);
        if (fix && isSureFix(*fix))
            return *fix;
        note("no sure match within " + std::to_string(radius) + " px of " + describe(toFloat(around)));
    }
    saveScreenshot(shot, "car-not-found");
    std::ostringstream what;
    what << "the car's place on the circuit was not found";
    if (fix)
        what << " (best " << describe(toFloat(fix->car)) << ": " << fix->exact << " exact, " << fix->near << " near, "
             << fix->runnerUp << " for the runner-up)";
    throw std::runtime_error(what.str() + "\n" + journal.str());
}

// Looks until two pictures some frames apart show the car at the same place.
View RaceDriver::lookAtRestingCar(sf::Vector2f guess)
{
    const auto deadline = std::chrono::steady_clock::now() + restTimeout;
    sf::Vector2i around(static_cast<int>(std::lround(guess.x)), static_cast<int>(std::lround(guess.y)));
    std::optional<sf::Vector2i> previous;
    for (;;) {
        Screenshot shot = latestPicture();
        const CarFix fix = findCar(shot, around);
        if (previous == fix.car) {
            note("at " + describe(toFloat(fix.car)) + " (match " + std::to_string(fix.exact) + " exact, " +
                 std::to_string(fix.near) + " near, " + std::to_string(fix.runnerUp) + " runner-up)");
            return View(look, std::move(shot), fix.car);
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the car did not come to rest\n" + journal.str());
        previous = fix.car;
        around = fix.car;
        std::this_thread::sleep_for(150ms);
    }
}

void RaceDriver::fail(const std::string& what, const View& view)
{
    saveScreenshot(view.screenshot(), "driver-failure");
    throw std::runtime_error(what + " at " + describe(toFloat(view.carPosition())) + "\n" + journal.str());
}

} // namespace tolvenkix::testing
