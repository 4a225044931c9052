#pragma once

// A driver that races the running game through its window, as a player does: it looks at the window,
// finds the car on the circuit (locateCar), reads the list of quadrant marks at the left, and only then
// plans its next move with its own model of the car and the game's wall test, pressing keys through XTEST.
//   RaceDriver::driveRace()   from the start to the infield, then three laps; returns the finish's view
//   lapPoints()               each lap's points as the list showed them
// It throws, with its journal of what it saw and did, when the game does not do what it expects.

#include "screen_reading.hpp"
#include "x11_session.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tolvenkix::testing {

// The number of laps that ends a race.
inline constexpr std::size_t raceLapCount = 3;

// One leg of a lap: the point to drive to, and the quadrant whose mark it must add.
struct Leg {
    sf::Vector2f target;
    std::int32_t quadrant;
};

class RaceDriver {
public:
    RaceDriver(X11Session& x11_, WindowId window_, const GameLook& look_);

    View driveRace();

    [[nodiscard]] const std::vector<long>& lapPoints() const { return laps; }
    // Overlay pixels in the clock's area at the start, to tell a clock that is gone from one never seen.
    [[nodiscard]] std::size_t clockPixelsDuringRace() const { return clockOverlayPixelsDuringRace; }
    [[nodiscard]] std::string journalText() const { return journal.str(); }

private:
    View driveLeg(View view, const Leg& leg);
    void readFinishedLap(const View& view);
    long lapPointsOnLine(const View& view, int line);
    void checkList(const View& view, std::int32_t lastQuadrant);
    View move(const View& from, sf::Vector2f target);
    void turn(double angle);
    [[nodiscard]] double holdFor(sf::Vector2f start, bool forward, double distance) const;
    Screenshot latestPicture();
    CarFix findCar(const Screenshot& shot, sf::Vector2i around);
    View lookAtRestingCar(sf::Vector2f guess);
    void note(const std::string& line) { journal << line << '\n'; }
    [[noreturn]] void fail(const std::string& what, const View& view);

    X11Session& x11;
    WindowId window;
    const GameLook& look;
    double heading;
    std::vector<long> laps;
    std::size_t marks = 1;
    std::size_t clockOverlayPixelsDuringRace = 0;
    std::ostringstream journal;
};

} // namespace tolvenkix::testing
