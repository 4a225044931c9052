// Drives races on one circuit through a real Game, with the arrow keys pressed through XTEST as a
// player presses them, following the middle of the road; prints each lap's time as its points count
// it. Used to set the circuits' author times (see drive_author_laps.sh).
//   tolvenkix_author_laps INDEX [RACES]   INDEX as C counts the circuits, 0 the built-in one

#include "game_focus.hpp"
#include "race_driver.hpp"
#include "x11_session.hpp"

#include "game.hpp"
#include "medals.hpp"
#include "track.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tolvenkix::testing::KeySymbol;
using tolvenkix::testing::wrapAngle;

constexpr double pi = 3.141592653589793;
// Used as an angular speed in radians per second: on an arc of radius r the car is taken to manage
// turnRate * r, before cornerShare reduces it.
constexpr double turnRate = 1.7;
// Below what the car can do, so that it keeps to the line it plans.
constexpr double cornerShare = 0.75;
// Works out to 162 units per second squared; speedsOf uses it as the deceleration the car can
// count on.
constexpr double brakeRate = 30.0 * 9.0 * 0.6;
constexpr double sampleSpacing = 8.0;
// 30 ms between frames. The game is still given the time that really passed, not this figure.
const sf::Time framePause = sf::microseconds(30000);

// A point of the line in cells; a blank axis is moved to the middle of the road across it.
struct Waypoint {
    // Counted in cells from 0, and may be fractional, as the 20.8 rows of Hairpin Valley are.
    double column;
    double row;
    char centreAcross; // 'c' the column, 'r' the row, '-' neither
};

// The name must equal the circuit's own name exactly, since main finds the route by it. The points
// form a closed loop: lineOf joins the last to the first.
struct Route {
    const char* name;
    std::vector<Waypoint> points;
};

// Each circuit's line, in the direction of its lap, from near its start.
const std::vector<Route> routes = {
    {"Home circuit",
     {{60, 2, 'r'},
      {25, 2, 'r'},
      {9, 6, 'c'},
      {7, 10, 'c'},
      {7, 25, 'c'},
      {15, 30, 'r'},
      {24, 25, 'c'},
      {24, 12, 'c'},
      {40, 9, 'r'},
      {68, 13, 'c'},
      {64, 19, 'c'},
      {60, 24, 'c'},
      {80, 30, 'r'},
      {145, 30, 'r'},
      {165, 22, 'c'},
      {178, 12, 'c'},
      {182, 6, 'c'},
      {160, 2, 'r'}}},
    {"Long Oval",
     {{40, 3, 'r'},
      {20, 3, 'r'},
      {9, 8, 'c'},
      {9, 15, 'c'},
      {20, 19, 'r'},
      {50, 19, 'r'},
      {80, 19, 'r'},
      {90, 12, 'c'},
      {80, 3, 'r'}}},
    {"Hairpin Valley",
     {{40, 3, 'r'},
      {110, 3, 'r'},
      {135, 9, 'c'},
      {135, 16, 'c'},
      {110, 20.8, '-'},
      {75, 21, '-'},
      {40, 20.8, '-'},
      {12, 16, 'c'},
      {12, 9, 'c'}}},
};

// Everything outside these five characters, spaces included, counts as road.
bool isWallCharacter(char c)
{
    return std::string_view("-/\\_|").find(c) != std::string_view::npos;
}

std::vector<std::string> rowsOf(const std::string& picture)
{
    // Starts with one empty row, so there is always one row more than there are newlines, and a
    // final newline leaves an empty last row.
    std::vector<std::string> rows(1);
    for (const char c : picture) {
        if (c == '\n')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    return rows;
}

// Cells off the picture, or past the end of a short row, are not road. This is what stops the
// searches in centred, which have no bounds of their own.
bool isRoad(const std::vector<std::string>& rows, long column, long row)
{
    if (row < 0 || row >= static_cast<long>(rows.size()))
        return false;
    const std::string& line = rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<long>(line.size()) &&
           !isWallCharacter(line[static_cast<std::size_t>(column)]);
}

// The middle of the run of road cells through the point, along one axis.
double centred(const std::vector<std::string>& rows, Waypoint point)
{
    const bool acrossColumns = point.centreAcross == 'c';
    long column = std::lround(point.column);
    long row = std::lround(point.row);
    // A reference to the coordinate being searched, so assigning to it in the loop conditions
    // changes what isRoad is asked about. With road in rows 1 to 4 and a point at row 2, low ends
    // at 1, high at 4, and the result is 2.5. The starting cell itself is not tested, so a
    // waypoint has to lie on the road.
    long& moving = acrossColumns ? column : row;
    const long from = moving;
    long low = from;
    long high = from;
    while ((moving = low - 1, isRoad(rows, column, row)))
        --low;
    while ((moving = high + 1, isRoad(rows, column, row)))
        ++high;
    return static_cast<double>(low + high) / 2.0;
}

// A position in the game's units, as the car's is, where a Waypoint counts cells.
struct Point {
    double x;
    double y;
};

std::vector<Point> lineOf(const Route& route, const tolvenkix::Circuit& circuit)
{
    const std::vector<std::string> rows = rowsOf(circuit.picture);
    const double cellWidth = circuit.builtIn() ? tolvenkix::wallCellWidth : static_cast<double>(circuit.cellWidth);
    const double cellHeight = circuit.builtIn() ? tolvenkix::wallCellHeight : static_cast<double>(circuit.cellHeight);
    std::vector<Point> corners;
    for (Waypoint point : route.points) {
        if (point.centreAcross == 'c')
            point.column = centred(rows, point);
        else if (point.centreAcross == 'r')
            point.row = centred(rows, point);
        // The half moves from a cell's index to its middle: column 9 becomes 9.5 cell widths.
        corners.push_back({(point.column + 0.5) * cellWidth, (point.row + 0.5) * cellHeight});
    }
    std::vector<Point> line;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point a = corners[i];
        const Point b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Rounded up, so neighbouring points start at most sampleSpacing apart. Two equal corners
        // give no steps, and the division below is never reached.
        const auto steps = static_cast<int>(std::ceil(length / sampleSpacing));
        // Stops short of b, which the next segment adds as its own first point; otherwise each
        // corner would appear twice.
        for (int s = 0; s < steps; ++s) {
            const double t = s / static_cast<double>(steps);
            line.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    // Rounded corners: the car cannot turn on the spot at speed.
    for (int pass = 0; pass < 40; ++pass) {
        // Written to a copy, so that every point of a pass is averaged from the previous pass's
        // neighbours and not from ones already moved.
        std::vector<Point> smooth = line;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Point& before = line[(i + line.size() - 1) % line.size()];
            const Point& after = line[(i + 1) % line.size()];
            smooth[i] = {(before.x + 2.0 * line[i].x + after.x) / 4.0, (before.y + 2.0 * line[i].y + after.y) / 4.0};
        }
        line = smooth;
    }
    return line;
}

// The speed each point of the line can be taken at, with the braking before each corner.
std::vector<double> speedsOf(const std::vector<Point>& line)
{
    const std::size_t n = line.size();
    constexpr std::size_t span = 6;
    std::vector<double> speeds(n, 400.0);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from going below zero; it needs a line of at
        // least span points.
        const Point& a = line[(i + n - span) % n];
        const Point& b = line[i];
        const Point& c = line[(i + span) % n];
        // The change of heading between the chord into b and the chord out of it. Raw atan2
        // results can differ by almost a full turn for a slight bend, such as 3.1 and -3.1, hence
        // the wrapping.
        const double turn = std::abs(wrapAngle(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x)));
        // Arc length over angle: two chords of 48 units turning 0.3 radians give a radius of 160,
        // and so a speed of 204. The 1e-6 avoids dividing by zero on a straight, where the 400 cap
        // then applies.
        const double radius =
            (std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y)) / 2.0 / std::max(turn, 1e-6);
        speeds[i] = std::min(400.0, turnRate * radius * cornerShare);
    }
    // Runs backwards, since a corner limits the points before it: from v² = u² + 2as, a point
    // ahead of one limited to 100 may be taken at about 112. The second round carries limits from
    // the start of the line across the join to its end.
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = n - 1 - k;
            const double next = speeds[(i + 1) % n];
            speeds[i] = std::min(speeds[i], std::sqrt(next * next + 2.0 * brakeRate * sampleSpacing));
        }
    return speeds;
}

class Keys {
public:
    explicit Keys(tolvenkix::testing::X11Session& x11_) : x11(x11_) {}
    // Sends an event only when the state changes, so main can state every key's wanted position
    // each frame without repeating presses.
    void hold(KeySymbol key, bool down)
    {
        const bool held = std::find(heldKeys.begin(), heldKeys.end(), key) != heldKeys.end();
        if (down && !held) {
            x11.keyDown(key);
            heldKeys.push_back(key);
        } else if (!down && held) {
            x11.keyUp(key);
            heldKeys.erase(std::find(heldKeys.begin(), heldKeys.end(), key));
        }
    }

private:
    tolvenkix::testing::X11Session& x11;
    std::vector<KeySymbol> heldKeys;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: tolvenkix_author_laps INDEX [RACES]\n";
        return 2;
    }
    const std::size_t index = std::strtoul(argv[1], nullptr, 10);
    const long races = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
    tolvenkix::testing::X11Session x11;
    Game game;
    if (index >= game.circuits.all().size()) {
        std::cerr << "there is no circuit " << index << "\n";
        return 2;
    }
    game.useCircuit(index);
    const tolvenkix::Circuit& circuit = game.circuits.current();
    const auto route =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return circuit.name == r.name; });
    if (route == routes.end()) {
        std::cerr << "no line is drawn for " << circuit.name << "\n";
        return 2;
    }
    const std::vector<Point> line = lineOf(*route, circuit);
    const std::vector<double> speeds = speedsOf(line);
    game.prepareRun();
    // XTEST keys reach whichever window has the focus, so this comes before the first hold.
    tolvenkix::testing::giveGameTheFocus(x11, game);
    Keys keys(x11);

    // Starts at the largest value so that the first lap replaces it, and is kept across races.
    std::uint32_t bestMs = UINT32_MAX;
    for (long race = 0; race < races; ++race) {
        game.startNewRace();
        std::size_t along = 0;
        sf::Clock frameClock;
        const sf::Clock raceLimit;
        while (game.isRacing() && game.window.isOpen()) {
            if (raceLimit.getElapsedTime() > sf::seconds(600)) {
                std::cerr << "the race took too long; the line is not driveable\n";
                return 1;
            }
            const Point car{static_cast<double>(game.racecar.getX()), static_cast<double>(game.racecar.getY())};
            const double speed = static_cast<double>(game.racecar.getSpeed());
            // The nearest point a little way on; the line is never searched backwards.
            std::size_t best = along;
            double bestDistance = 1e18;
            // Looks at most 60 points ahead, under 480 units, so a nearby but later stretch of the
            // circuit is not mistaken for the current one.
            for (std::size_t k = 0; k < 60; ++k) {
                const std::size_t i = (along + k) % line.size();
                const double d = std::hypot(line[i].x - car.x, line[i].y - car.y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            along = best;
            // Aims further ahead the faster the car goes: 5 points at rest, 12 at a speed of 200.
            const auto ahead = static_cast<std::size_t>((40.0 + 0.3 * speed) / sampleSpacing);
            const Point target = line[(along + ahead) % line.size()];
            const double error = wrapAngle(std::atan2(target.y - car.y, target.x - car.x) -
                                           static_cast<double>(game.racecar.getRotation()));
            // With y pointing down, a positive error means the target lies clockwise, to the
            // right. Within 0.03 radians neither key is held, which keeps the car from swinging
            // between them.
            keys.hold(XK_Right, error > 0.03);
            keys.hold(XK_Left, error < -0.03);
            double wanted = 400.0;
            for (std::size_t k = 0; k < 4; ++k)
                wanted = std::min(wanted, speeds[(along + k) % line.size()]);
            // Between the two thresholds the car coasts: for a wanted speed of 200, Up is held
            // below 198 and Down above 208.
            keys.hold(XK_Up, speed < wanted - 2.0);
            keys.hold(XK_Down, speed > wanted + 8.0 && speed > 20.0);
            game.runFrame(frameClock.restart().asSeconds());
            sf::sleep(framePause);
        }
        // Whatever the last frame held is still down when the race ends; letting go here starts
        // the next race with no key pressed.
        keys.hold(XK_Up, false);
        keys.hold(XK_Down, false);
        keys.hold(XK_Left, false);
        keys.hold(XK_Right, false);
        std::cout << circuit.name << ", race " << race + 1 << ":";
        for (const std::uint32_t points : game.lapScores) {
            const std::uint32_t ms = tolvenkix::lapTimeOfPoints(points);
            bestMs = std::min(bestMs, ms);
            std::cout << " " << tolvenkix::secondsText(ms);
        }
        std::cout << std::endl;
    }
    std::cout << circuit.name << ": best lap " << tolvenkix::secondsText(bestMs) << std::endl;
    return 0;
}
