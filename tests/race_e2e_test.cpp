// A whole race through the built game: three laps driven with nothing but key presses through XTEST,
// steered by what the window shows, then the end screen, the saved table and the close are checked.
//
// The driver works as a player does: it looks at the window, finds the car on the circuit by matching
// the picture against the circuit drawn in the game's font, reads the list of quadrant marks at the left,
// and only then plans its next move with its own model of the car and the game's wall test.

#include "x11_session.hpp"

#include "driving.hpp"
#include "race_rules.hpp"
#include "track.hpp"
#include "track_map.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tolvenkix::testing::ExitStatus;
using tolvenkix::testing::GameProcess;
using tolvenkix::testing::KeySymbol;
using tolvenkix::testing::Screenshot;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::WindowId;
using tolvenkix::testing::X11Session;

constexpr auto startTimeout = 30s;
constexpr auto exitTimeout = 15s;
constexpr auto frameTimeout = 3s;
constexpr auto restTimeout = 20s;

constexpr double pi = 3.141592653589793;

// Where the game draws things, in window pixels; the camera keeps the car at the window's centre.
const sf::Vector2i carOnScreen(500, 400);
const sf::Vector2i savedTimesOrigin(25, 110);
const sf::Vector2i endScreenOrigin(500, 110);
constexpr int lineSpacing = 30;
constexpr int savedTimesLineHeight = 24;
constexpr int endScreenLineHeight = 26;
constexpr unsigned savedTimesSize = 18;
constexpr unsigned endScreenSize = 20;
constexpr unsigned circuitSize = 24;
const sf::IntRect clockArea(415, 45, 170, 40);
const sf::IntRect savedTimesArea(0, 95, 345, 340);
const sf::IntRect speedArea(0, 725, 300, 75);
const sf::IntRect carArea(440, 340, 120, 120);
const sf::IntRect endScreenArea(490, 100, 420, 345);
constexpr int carGlyphRadius = 46;

// The car as a player comes to know it: where it starts, and how keys change its speed and heading.
const sf::Vector2f carStart(1000.0f, 80.0f);
constexpr double startHeading = 3.13;
constexpr double turnRate = 1.7;
constexpr double forwardAcceleration = 30.0;
constexpr double reverseAcceleration = 45.0;
constexpr double brakeDeceleration = 270.0;
constexpr double coastDeceleration = 90.0;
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

struct Leg {
    sf::Vector2f target;
    std::int32_t quadrant;
};
// The quadrants after the lap's first mark: 2, 1, 2, 3, 4, 1.
const std::vector<Leg> lapLegs = {{bottomLeft, 2},  {topLeft, 1},  {bottomLeft, 2},
                                  {bottomRight, 3}, {topRight, 4}, {topLeft, 1}};
constexpr std::size_t lapCount = 3;

double wrapAngle(double angle)
{
    while (angle > pi)
        angle -= 2.0 * pi;
    while (angle <= -pi)
        angle += 2.0 * pi;
    return angle;
}

double length(sf::Vector2f v)
{
    return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}

sf::Vector2f toFloat(sf::Vector2i v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

std::string describe(sf::Vector2f v)
{
    std::ostringstream text;
    text << "(" << std::lround(v.x) << ", " << std::lround(v.y) << ")";
    return text.str();
}

// Which pixels of a picture are lit.
class LitMap {
public:
    LitMap() = default;
    explicit LitMap(const sf::Image& image)
        : w(static_cast<int>(image.getSize().x)), h(static_cast<int>(image.getSize().y)),
          cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                cells[index(x, y)] =
                    tolvenkix::testing::isLit(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1
                                                                                                                  : 0;
    }

    [[nodiscard]] bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[index(x, y)]; }

    // Lit where any pixel within one step is lit: room for a picture drawn a fraction of a pixel off.
    [[nodiscard]] LitMap grown() const
    {
        LitMap out;
        out.w = w;
        out.h = h;
        out.cells.assign(cells.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (cells[index(x, y)])
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                                out.cells[index(x + dx, y + dy)] = 1;
        return out;
    }

    [[nodiscard]] int width() const { return w; }
    [[nodiscard]] int height() const { return h; }

private:
    [[nodiscard]] std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    }

    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> cells;
};

bool inside(const sf::IntRect& area, int x, int y)
{
    return x >= area.left && y >= area.top && x < area.left + area.width && y < area.top + area.height;
}

// The game's font, and the circuit and lines of text drawn in it as the game draws them.
class GameLook {
public:
    GameLook()
    {
        if (!font.loadFromFile((tolvenkix::testing::assetsDirectory() / "cascaydia.otf").string()))
            throw std::runtime_error("cannot load the game's font");
        if (!lineCanvas.create(700, 48))
            throw std::runtime_error("cannot draw text off screen");
        const sf::Image picture = render(tolvenkix::trackPicture(), circuitSize);
        circuitLit = LitMap(picture);
        circuitNear = circuitLit.grown();
    }

    // The text drawn white on black from the picture's top-left corner, as the game draws its lines.
    [[nodiscard]] sf::Image render(const std::string& text, unsigned size) const
    {
        sf::Text shape(text, font, size);
        shape.setFillColor(sf::Color::White);
        const sf::FloatRect bounds = shape.getLocalBounds();
        const sf::Vector2u extent(static_cast<unsigned>(bounds.left + bounds.width) + 3,
                                  static_cast<unsigned>(bounds.top + bounds.height) + 3);
        // One canvas serves every short line; a new one per line would cost a drawing context each.
        sf::RenderTexture wide;
        sf::RenderTexture* canvas = &lineCanvas;
        if (extent.x > lineCanvas.getSize().x || extent.y > lineCanvas.getSize().y) {
            if (!wide.create(extent.x, extent.y))
                throw std::runtime_error("cannot draw text off screen");
            canvas = &wide;
        }
        canvas->clear(sf::Color::Black);
        canvas->draw(shape);
        canvas->display();
        const sf::Image whole = canvas->getTexture().copyToImage();
        sf::Image picture;
        picture.create(extent.x, extent.y);
        picture.copy(whole, 0, 0, sf::IntRect(0, 0, static_cast<int>(extent.x), static_cast<int>(extent.y)));
        return picture;
    }

    // Lines of text are drawn again and again while reading numbers, so each is drawn once.
    [[nodiscard]] const LitMap& text(const std::string& line, unsigned size) const
    {
        const auto key = std::make_pair(line, size);
        auto found = drawnText.find(key);
        if (found == drawnText.end())
            found = drawnText.emplace(key, LitMap(render(line, size))).first;
        return found->second;
    }

    // The circuit at a world point; the camera puts world point p at window p - car + (500, 400).
    [[nodiscard]] const LitMap& circuit() const { return circuitLit; }
    [[nodiscard]] const LitMap& nearCircuit() const { return circuitNear; }

private:
    sf::Font font;
    mutable sf::RenderTexture lineCanvas;
    LitMap circuitLit;
    LitMap circuitNear;
    mutable std::map<std::pair<std::string, unsigned>, LitMap> drawnText;
};

// One picture of the window, read with the car's place on the circuit known.
class View {
public:
    View(const GameLook& look_, Screenshot shot_, sf::Vector2i car_)
        : look(&look_), shot(std::move(shot_)), lit(shot.picture()), car(car_)
    {
    }

    [[nodiscard]] sf::Vector2i carPosition() const { return car; }
    [[nodiscard]] const Screenshot& screenshot() const { return shot; }

    // The circuit as the game would draw it at this window pixel, give or take a pixel.
    [[nodiscard]] bool circuitNear(int x, int y) const
    {
        return look->nearCircuit().at(x - carOnScreen.x + car.x, y - carOnScreen.y + car.y);
    }

    // Lit pixels that the circuit does not explain: the overlays drawn over it.
    [[nodiscard]] std::size_t overlayPixels(const sf::IntRect& area) const
    {
        std::size_t count = 0;
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x)
                if (lit.at(x, y) && !circuitNear(x, y))
                    ++count;
        return count;
    }

    struct Likeness {
        std::size_t textPixels = 0;
        std::size_t mismatches = 0;
    };

    // The text as drawn at the window point, against the picture over an area at least the given size,
    // wherever the circuit and the car leave the picture readable.
    [[nodiscard]] Likeness likeness(const std::string& text, unsigned size, sf::Vector2i at,
                                    sf::Vector2i area = {0, 0}) const
    {
        const LitMap& drawn = look->text(text, size);
        const int width = std::max(drawn.width(), area.x);
        const int height = std::max(drawn.height(), area.y);
        Likeness result;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int wx = at.x + x;
                const int wy = at.y + y;
                if (wx < 0 || wy < 0 || wx >= static_cast<int>(shot.width()) || wy >= static_cast<int>(shot.height()))
                    continue;
                if (circuitNear(wx, wy) || std::hypot(wx - carOnScreen.x, wy - carOnScreen.y) < carGlyphRadius)
                    continue;
                result.textPixels += drawn.at(x, y) ? 1u : 0u;
                result.mismatches += drawn.at(x, y) != lit.at(wx, wy) ? 1u : 0u;
            }
        return result;
    }

    // Drawn text matches the picture to within a few pixels of its edges; one wrong character is some 10% off.
    [[nodiscard]] bool shows(const std::string& text, unsigned size, sf::Vector2i at) const
    {
        const Likeness l = likeness(text, size, at);
        return l.textPixels >= 30 && l.mismatches * 25 <= l.textPixels;
    }

    // Of several texts for the same place, the one the picture shows, if it shows one and only one clearly.
    [[nodiscard]] std::optional<std::string> whichOf(const std::vector<std::string>& texts, unsigned size,
                                                     sf::Vector2i at) const
    {
        std::optional<std::string> shown;
        for (const std::string& text : texts)
            if (shows(text, size, at)) {
                if (shown)
                    return std::nullopt;
                shown = text;
            }
        return shown;
    }

    // Reads the whole number that follows the prefix on a line, digit by digit: each place holds the digit
    // that matches the picture best, and the number ends where a blank matches better than any digit.
    [[nodiscard]] std::optional<long> numberAfter(const std::string& prefix, unsigned size, sf::Vector2i at) const
    {
        std::string digits;
        while (digits.size() < 9) {
            const LitMap& wider = look->text(prefix + digits + "0", size);
            const sf::Vector2i area(wider.width(), wider.height());
            std::size_t best = likeness(prefix + digits, size, at, area).mismatches;
            char bestDigit = '\0';
            for (char d = '0'; d <= '9'; ++d) {
                const std::size_t m = likeness(prefix + digits + d, size, at, area).mismatches;
                if (m < best) {
                    best = m;
                    bestDigit = d;
                }
            }
            if (bestDigit == '\0')
                break;
            digits += bestDigit;
        }
        if (digits.empty() || !shows(prefix + digits, size, at))
            return std::nullopt;
        return std::stol(digits);
    }

    // Lines of a list that starts at the window point: a line is there when it holds overlay pixels.
    [[nodiscard]] int lineCount(sf::Vector2i origin, int width, int lineHeight) const
    {
        int lines = 0;
        while (lines < 16 && overlayPixels({origin.x, origin.y + lines * lineSpacing, width, lineHeight}) >= 40)
            ++lines;
        return lines;
    }

    [[nodiscard]] bool isBlankLine(sf::Vector2i origin, int index, int width, int lineHeight) const
    {
        return overlayPixels({origin.x, origin.y + index * lineSpacing, width, lineHeight}) <= 3;
    }

private:
    const GameLook* look;
    Screenshot shot;
    LitMap lit;
    sf::Vector2i car;
};

struct CarFix {
    sf::Vector2i car;
    // Shares of the picture's lit pixels that fall on the circuit: exactly, within a pixel, and exactly for the
    // best place that is not a neighbour of the chosen one.
    double exact = 0.0;
    double near = 0.0;
    double runnerUp = 0.0;
};

// Finds the car: the camera offset under which the lit pixels of the picture fall on the circuit.
std::optional<CarFix> locateCar(const GameLook& look, const Screenshot& shot, sf::Vector2i guess, int radius)
{
    const LitMap lit(shot.picture());
    std::vector<sf::Vector2i> seen;
    for (int y = 0; y < lit.height(); ++y)
        for (int x = 0; x < lit.width(); ++x) {
            if (!lit.at(x, y))
                continue;
            if (inside(savedTimesArea, x, y) || inside(clockArea, x, y) || inside(speedArea, x, y) ||
                inside(carArea, x, y) || inside(endScreenArea, x, y))
                continue;
            seen.emplace_back(x - carOnScreen.x, y - carOnScreen.y);
        }
    if (seen.size() < 500)
        return std::nullopt;
    // A spread-out sample keeps the search quick; the best few candidates are then scored with every pixel.
    const std::size_t stride = std::max<std::size_t>(1, seen.size() / 2500);
    std::vector<sf::Vector2i> sample;
    for (std::size_t i = 0; i < seen.size(); i += stride)
        sample.push_back(seen[i]);

    const auto fraction = [](const LitMap& circuit, const std::vector<sf::Vector2i>& points, sf::Vector2i car) {
        std::size_t hits = 0;
        for (const sf::Vector2i& p : points)
            hits += circuit.at(p.x + car.x, p.y + car.y) ? 1u : 0u;
        return static_cast<double>(hits) / static_cast<double>(points.size());
    };
    std::vector<std::pair<double, sf::Vector2i>> candidates;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const sf::Vector2i car(guess.x + dx, guess.y + dy);
            candidates.emplace_back(fraction(look.circuit(), sample, car), car);
        }
    const std::size_t keep = std::min<std::size_t>(40, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keep; ++i)
        candidates[i].first = fraction(look.circuit(), seen, candidates[i].second);
    std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    CarFix fix;
    fix.car = candidates[0].second;
    fix.exact = candidates[0].first;
    fix.near = fraction(look.nearCircuit(), seen, fix.car);
    for (std::size_t i = 1; i < keep; ++i) {
        const sf::Vector2i d = candidates[i].second - fix.car;
        if (std::abs(d.x) > 2 || std::abs(d.y) > 2) {
            fix.runnerUp = candidates[i].first;
            break;
        }
    }
    return fix;
}

// The outcome of a planned move under our own model of the car.
struct Motion {
    sf::Vector2f end;
    double peakSpeed = 0.0;
    double brakeSeconds = 0.0;
};

// Our model of the rules, frame by frame: the speed-up key acts only while the point just ahead is clear,
// braking and coasting come down to rest through a band of +-1 around 0.
Motion modelMove(sf::Vector2f start, double heading, bool forward, double holdSeconds, double brakeShare)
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

// Drives the running game through its window: looks, plans, presses keys, looks again.
class RaceDriver {
public:
    RaceDriver(X11Session& x11_, WindowId window_, const GameLook& look_)
        : x11(x11_), window(window_), look(look_), heading(startHeading)
    {
    }

    // From the start to the infield, then three laps; returns the picture of the finish.
    View driveRace()
    {
        View view = lookAtRestingCar(toFloat(sf::Vector2i(carStart)));
        checkList(view, 1);
        clockOverlayPixelsDuringRace = view.overlayPixels(clockArea);
        for (const sf::Vector2f& waypoint : approach)
            view = move(view, waypoint);
        checkList(view, 1);
        if (tolvenkix::quadrantOf(toFloat(view.carPosition()).x, toFloat(view.carPosition()).y) != 1)
            fail("the car is not in the top-left quadrant before the first lap", view);
        for (std::size_t lap = 1; lap <= lapCount; ++lap) {
            for (const Leg& leg : lapLegs)
                view = driveLeg(view, leg);
            note("lap " + std::to_string(lap) + " done");
            tolvenkix::testing::saveScreenshot(view.screenshot(), "lap-" + std::to_string(lap));
        }
        return view;
    }

    [[nodiscard]] const std::vector<long>& lapPoints() const { return laps; }
    [[nodiscard]] std::size_t clockPixelsDuringRace() const { return clockOverlayPixelsDuringRace; }
    [[nodiscard]] std::string journalText() const { return journal.str(); }

private:
    // One leg of a lap: it is done when the list shows one more mark, of the leg's quadrant.
    View driveLeg(View view, const Leg& leg)
    {
        const std::size_t marksBefore = marks;
        for (int attempt = 0; attempt < 4; ++attempt) {
            view = move(view, leg.target);
            const int lines = view.lineCount(savedTimesOrigin, 320, savedTimesLineHeight);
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

    void readFinishedLap(const View& view)
    {
        if (laps.size() + 1 < lapCount) {
            laps.push_back(lapPointsOnLine(view, static_cast<int>(laps.size())));
            note("lap points " + std::to_string(laps.back()));
            return;
        }
        // The last lap ends the race, and the end screen need not keep the laps' order: the list is read
        // afresh, and the last lap's points are the ones that were not there before.
        std::vector<long> rest;
        for (std::size_t line = 0; line < lapCount; ++line)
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

    long lapPointsOnLine(const View& view, int line)
    {
        const std::optional<long> points =
            view.numberAfter("Lap points: ", savedTimesSize, savedTimesOrigin + sf::Vector2i(0, line * lineSpacing));
        if (!points)
            fail("no lap points on line " + std::to_string(line + 1) + " of the list", view);
        return *points;
    }

    // The list shows the finished laps' points, then exactly the marks of the lap in progress, the last one
    // of the given quadrant.
    void checkList(const View& view, std::int32_t lastQuadrant)
    {
        const int expected = static_cast<int>(laps.size() + marks);
        const int lines = view.lineCount(savedTimesOrigin, 320, savedTimesLineHeight);
        if (lines != expected || !view.isBlankLine(savedTimesOrigin, expected, 320, savedTimesLineHeight))
            fail("the list shows " + std::to_string(lines) + " lines where " + std::to_string(expected) +
                     " were expected",
                 view);
        const sf::Vector2i last = savedTimesOrigin + sf::Vector2i(0, (expected - 1) * lineSpacing);
        std::vector<std::string> marksShown;
        for (std::int32_t quadrant = 1; quadrant <= 4; ++quadrant)
            marksShown.push_back("Quadrant " + std::to_string(quadrant) + ":");
        const std::string mark = marksShown[static_cast<std::size_t>(lastQuadrant - 1)];
        if (view.whichOf(marksShown, savedTimesSize, last) != mark)
            fail("the list's last line is not \"" + mark + " ...\"", view);
        note("list: " + std::to_string(lines) + " lines, last " + mark);
    }

    // Turns toward the target, dashes, comes to rest and looks where the car went.
    View move(const View& from, sf::Vector2f target)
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
        const Motion planned = modelMove(start, heading, forward, hold, brakeShare);
        // A car at rest in a wall can neither speed up nor reverse again, and a stop in another quadrant
        // would log a mark out of order: either ends the race for good.
        if (tolvenkix::isWallAt(tolvenkix::trackPicture(), planned.end.x, planned.end.y) ||
            tolvenkix::quadrantOf(planned.end.x, planned.end.y) != tolvenkix::quadrantOf(target.x, target.y))
            fail("the move to " + describe(target) + " would stop at " + describe(planned.end), from);
        note("from " + describe(start) + " " + (forward ? "forward" : "backward") + " to " + describe(target) +
             ": hold " + std::to_string(hold) + " s, expect " + describe(planned.end));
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
            const double seen = wrapAngle(std::atan2(moved.y, moved.x) + (forward ? 0.0 : pi));
            note("heading " + std::to_string(heading) + " estimated, " + std::to_string(seen) + " seen");
            heading = seen;
        }
        return view;
    }

    void turn(double angle)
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
    double holdFor(sf::Vector2f start, bool forward, double distance) const
    {
        const double cx = std::cos(heading) * (forward ? 1.0 : -1.0);
        const double cy = std::sin(heading) * (forward ? 1.0 : -1.0);
        double low = 0.0;
        double high = 8.0;
        for (int i = 0; i < 30; ++i) {
            const double mid = (low + high) / 2.0;
            const Motion m = modelMove(start, heading, forward, mid, brakeShare);
            const double along = (m.end.x - start.x) * cx + (m.end.y - start.y) * cy;
            (along < distance ? low : high) = mid;
        }
        return (low + high) / 2.0;
    }

    static void sleepFor(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(std::lround(seconds * 1e6)));
    }

    // A new frame of the running race, or, once the race is over and nothing changes, the window as it is.
    Screenshot latestPicture()
    {
        if (std::optional<Screenshot> shot = x11.waitForFreshFrame(window, frameTimeout))
            return *shot;
        if (std::optional<Screenshot> shot = x11.capture(window))
            return *shot;
        throw std::runtime_error("the game's window can no longer be captured\n" + journal.str());
    }

    // Finds the car near where it should be, or anywhere in a wider search when it is not there.
    CarFix findCar(const Screenshot& shot, sf::Vector2i around)
    {
        std::optional<CarFix> fix;
        for (const int radius : {50, 200}) {
            fix = locateCar(look, shot, around, radius);
            if (fix && isSureFix(*fix))
                return *fix;
            note("no sure match within " + std::to_string(radius) + " px of " + describe(toFloat(around)));
        }
        tolvenkix::testing::saveScreenshot(shot, "car-not-found");
        std::ostringstream what;
        what << "the car's place on the circuit was not found";
        if (fix)
            what << " (best " << describe(toFloat(fix->car)) << ": " << fix->exact << " exact, " << fix->near
                 << " near, " << fix->runnerUp << " for the runner-up)";
        throw std::runtime_error(what.str() + "\n" + journal.str());
    }

    // Nearly all of the picture lies on the circuit there, and clearly more of it than anywhere else.
    static bool isSureFix(const CarFix& fix) { return fix.near >= 0.95 && fix.exact >= fix.runnerUp + 0.1; }

    // Looks until two pictures some frames apart show the car at the same place.
    View lookAtRestingCar(sf::Vector2f guess)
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

    void note(const std::string& line) { journal << line << '\n'; }

    [[noreturn]] void fail(const std::string& what, const View& view)
    {
        tolvenkix::testing::saveScreenshot(view.screenshot(), "driver-failure");
        throw std::runtime_error(what + " at " + describe(toFloat(view.carPosition())) + "\n" + journal.str());
    }

    static constexpr double brakeShare = 0.85;

    X11Session& x11;
    WindowId window;
    const GameLook& look;
    double heading;
    std::vector<long> laps;
    std::size_t marks = 1;
    std::size_t clockOverlayPixelsDuringRace = 0;
    std::ostringstream journal;
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The table as the game saves it: one whole number per line, each ended by a line feed.
std::optional<std::vector<long>> tableLines(const std::string& text)
{
    std::vector<long> table;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const std::size_t end = text.find('\n', lineStart);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(lineStart, end - lineStart);
        if (line.empty() || line.size() > 9 ||
            !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        table.push_back(std::stol(line));
        lineStart = end + 1;
    }
    return table;
}

std::string tableText(const std::vector<long>& table)
{
    std::string text;
    for (const long entry : table)
        text += std::to_string(entry) + "\n";
    return text;
}

class RaceEndToEnd : public ::testing::Test {
protected:
    void start()
    {
        game.emplace(folder.path());
        const std::optional<WindowId> found = x11.waitForWindow("TOLVENKIX", startTimeout);
        ASSERT_TRUE(found.has_value()) << "no drawn TOLVENKIX window; stderr: " << game->stderrText();
        window = *found;
        look.emplace();
        driver.emplace(x11, window, *look);
    }

    // Drives the whole race and returns the best lap as the list showed the laps' points.
    View driveRace()
    {
        const auto started = std::chrono::steady_clock::now();
        View finish = driver->driveRace();
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        std::cout << "race driven in " << seconds.count() << " s, lap points";
        for (const long points : driver->lapPoints())
            std::cout << " " << points;
        std::cout << std::endl;
        tolvenkix::testing::saveScreenshot(finish.screenshot(), "end-screen");
        return finish;
    }

    [[nodiscard]] long bestLapOfTheList() const
    {
        const std::vector<long>& laps = driver->lapPoints();
        return *std::max_element(laps.begin(), laps.end());
    }

    // The end screen in place of the clock: the best lap, then exactly the given table, highest first.
    void expectEndScreen(const View& finish, const std::vector<long>& table)
    {
        EXPECT_GE(driver->clockPixelsDuringRace(), 100u) << "no race clock was seen during the race";
        EXPECT_LE(finish.overlayPixels(clockArea), 3u) << "the race clock is still drawn";

        const long best = bestLapOfTheList();
        EXPECT_EQ(finish.numberAfter("Best Lap: ", endScreenSize, endScreenOrigin), best);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            const std::string prefix = "High Score #" + std::to_string(line) + ": ";
            EXPECT_EQ(finish.numberAfter(prefix, endScreenSize, endScreenOrigin + sf::Vector2i(0, line * lineSpacing)),
                      table[i])
                << "on line " << line + 1 << " of the end screen";
        }
        EXPECT_TRUE(finish.isBlankLine(endScreenOrigin, static_cast<int>(table.size()) + 1, 400, endScreenLineHeight))
            << "the end screen has more lines than the table";
    }

    // Nothing on screen changes any more, whichever arrow key is held.
    void expectArrowKeysToChangeNothing(const View& finish)
    {
        x11.keyDown(XK_Up);
        std::this_thread::sleep_for(300ms);
        const std::optional<Screenshot> first = x11.capture(window);
        std::this_thread::sleep_for(1s);
        const std::optional<Screenshot> second = x11.capture(window);
        x11.keyUp(XK_Up);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(tolvenkix::testing::differingPixels(*first, *second), 0u) << "Up held changed the picture";
        EXPECT_EQ(tolvenkix::testing::differingPixels(finish.screenshot(), *second), 0u)
            << "Up held changed the end screen";
        for (const KeySymbol key : std::initializer_list<KeySymbol>{XK_Down, XK_Left, XK_Right}) {
            x11.keyDown(key);
            std::this_thread::sleep_for(1s);
            const std::optional<Screenshot> held = x11.capture(window);
            x11.keyUp(key);
            ASSERT_TRUE(held);
            EXPECT_EQ(tolvenkix::testing::differingPixels(finish.screenshot(), *held), 0u)
                << "holding key " << key << " changed the end screen";
        }
    }

    [[nodiscard]] std::filesystem::path scoresPath() const { return folder.path() / "high_scores.txt"; }

    void closeAndExpectStatusZero()
    {
        x11.requestClose(window);
        const std::optional<ExitStatus> status = game->waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        EXPECT_EQ(*status, ExitStatus::exitedWith(0)) << "stderr: " << game->stderrText();
    }

    TestFolder folder;
    X11Session x11;
    std::optional<GameProcess> game;
    WindowId window = 0;
    std::optional<GameLook> look;
    std::optional<RaceDriver> driver;
};

TEST_F(RaceEndToEnd, ThreeLapsEndWithTheBestLapShownAndSavedAsTheOnlyEntry)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const View finish = driveRace();
    const long best = bestLapOfTheList();
    expectEndScreen(finish, {best});

    const std::string saved = fileText(scoresPath());
    const std::optional<std::vector<long>> table = tableLines(saved);
    ASSERT_TRUE(table.has_value()) << "not one whole number per line: \"" << saved << "\"";
    ASSERT_EQ(table->size(), 1u) << saved;
    EXPECT_GE(table->front(), 1);
    EXPECT_LE(table->front(), 100000);
    EXPECT_EQ(table->front(), best);

    expectArrowKeysToChangeNothing(finish);

    closeAndExpectStatusZero();
    EXPECT_EQ(fileText(scoresPath()), saved) << "closing the window changed the table";
}

TEST_F(RaceEndToEnd, AFullTableLosesItsLowestEntryToTheNewBestLap)
{
    const std::vector<long> previous = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::ofstream(scoresPath()) << tableText(previous);
    ASSERT_NO_FATAL_FAILURE(start());
    const View finish = driveRace();
    const long best = bestLapOfTheList();
    ASSERT_GT(best, previous.front()) << "the best lap does not rank first";
    const std::vector<long> expected = {best, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    expectEndScreen(finish, expected);

    const std::string saved = fileText(scoresPath());
    EXPECT_EQ(tableLines(saved), expected) << "saved: \"" << saved << "\"";

    closeAndExpectStatusZero();
    EXPECT_EQ(fileText(scoresPath()), saved) << "closing the window changed the table";
}

TEST_F(RaceEndToEnd, AFolderInPlaceOfTheTableStillLetsTheRaceEnd)
{
    std::filesystem::create_directory(scoresPath());
    std::ofstream(scoresPath() / "inside.txt") << "kept\n";
    ASSERT_NO_FATAL_FAILURE(start());
    const View finish = driveRace();
    // The race's best lap is still offered to the table the game keeps while it runs.
    expectEndScreen(finish, {bestLapOfTheList()});

    closeAndExpectStatusZero();
    EXPECT_TRUE(std::filesystem::is_directory(scoresPath()));
    EXPECT_EQ(fileText(scoresPath() / "inside.txt"), "kept\n");
}

TEST_F(RaceEndToEnd, EnterOnTheEndScreenStartsASecondRaceWhoseBestLapJoinsTheFirstInTheFile)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const View firstFinish = driveRace();
    const long firstBest = bestLapOfTheList();
    expectEndScreen(firstFinish, {firstBest});
    EXPECT_EQ(tableLines(fileText(scoresPath())), std::vector<long>{firstBest});
    expectArrowKeysToChangeNothing(firstFinish);

    x11.keyDown(XK_Return);
    x11.keyUp(XK_Return);
    const Screenshot& endScreen = firstFinish.screenshot();
    ASSERT_TRUE(x11.waitForChange(window, endScreen, endScreen.whole(), 1000, frameTimeout).has_value())
        << "Enter left the end screen as it was";
    driver.emplace(x11, window, *look);
    const View secondFinish = driveRace();
    const long secondBest = bestLapOfTheList();
    std::vector<long> expected = {firstBest, secondBest};
    std::sort(expected.rbegin(), expected.rend());
    expectEndScreen(secondFinish, expected);
    const std::string saved = fileText(scoresPath());
    EXPECT_EQ(tableLines(saved), expected) << "saved: \"" << saved << "\"";

    closeAndExpectStatusZero();
    EXPECT_EQ(fileText(scoresPath()), saved) << "closing the window changed the table";
}

} // namespace
