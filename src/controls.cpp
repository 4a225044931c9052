/*
 * Drives the car for one frame from the keys held down and moves the readouts and the view along
 * with it. driveCar first passes the keys on to racecar, then calls its update, and only then
 * reads the position that the texts and the view follow. Speeding up or reversing first looks at a
 * point of the circuit, and a wall there raises the penalty and thickens the outline instead.
 */
#include "driving.hpp"

#include "game.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tolvenkix {
namespace {

constexpr double lookAheadMargin = 1.1;
constexpr double penaltyStep = 0.01;
constexpr float blockedOutlineThickness = 6.0f;
constexpr float clearOutlineThickness = 0.0f;

constexpr unsigned normalReadoutSize = 24;
constexpr unsigned fastReadoutSize = 27;
constexpr unsigned topReadoutSize = 30;
constexpr float fastSpeed = 250.0f;
constexpr float topSpeed = 360.0f;

const sf::Vector2f speedReadoutOffset(-475.0f, 350.0f);
const sf::Vector2f clockReadoutOffset(-80.0f, -350.0f);

std::int32_t truncatedSpeed(float speed)
{
    constexpr auto lowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    if (std::isnan(speed))
        return 0;
    if (speed < lowest)
        return std::numeric_limits<std::int32_t>::min();
    // The highest int32 has no exact float but the number after it, 2147483648, has, so the test
    // is against -lowest and includes equality. Casting a float out of range would be undefined.
    if (speed >= -lowest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(speed);
}

} // namespace

SpeedReadout speedReadout(float speed)
{
    SpeedReadout readout{std::to_string(truncatedSpeed(speed)) + " km/h", normalReadoutSize, sf::Color::Green};
    if (speed < 0.0f)
        readout.color = sf::Color::Blue;
    // The later test wins: 300 stays yellow at size 27, while 400 passes both and ends red at size
    // 30.
    if (speed >= fastSpeed) {
        readout.characterSize = fastReadoutSize;
        readout.color = sf::Color::Yellow;
    }
    if (speed >= topSpeed) {
        readout.characterSize = topReadoutSize;
        readout.color = sf::Color::Red;
    }
    return readout;
}

sf::Vector2f lookAheadPoint(sf::Vector2f position, float heading, float speed, float dt)
{
    // The margin is added to the speed, so a standing car still looks ahead: at speed 0 and dt
    // 0.02 the reach is 0.022. At speed -50 it is -0.978, a point behind the car.
    const double reach = (static_cast<double>(speed) + lookAheadMargin) * static_cast<double>(dt);
    const double angle = static_cast<double>(heading);
    return {static_cast<float>(static_cast<double>(position.x) + std::cos(angle) * reach),
            static_cast<float>(static_cast<double>(position.y) + std::sin(angle) * reach)};
}

float raisedPenalty(float penaltyFactor)
{
    return static_cast<float>(static_cast<double>(penaltyFactor) + penaltyStep);
}

} // namespace tolvenkix

void Game::driveCar(float dt)
{
    using sf::Keyboard;
    // Speeding up or reversing needs a clear point ahead; a blocked car keeps its speed.
    const auto speedUpUnlessBlocked = [&](auto speedUp) {
        // Looks with the speed as it is before this frame's change.
        const sf::Vector2f ahead =
            tolvenkix::lookAheadPoint({racecar.getX(), racecar.getY()}, racecar.getRotation(), racecar.getSpeed(), dt);
        if (isTrackCollision(ahead.x, ahead.y)) {
            penaltyFactor = tolvenkix::raisedPenalty(penaltyFactor);
            trackText.setOutlineThickness(tolvenkix::blockedOutlineThickness);
        } else {
            speedUp();
            trackText.setOutlineThickness(tolvenkix::clearOutlineThickness);
        }
    };

    // Up is asked first and wins over Down. A car rolling the other way is braked before it may
    // gain speed in the new direction, and braking skips the look ahead.
    if (Keyboard::isKeyPressed(Keyboard::Up)) {
        if (racecar.getSpeed() < 0.0f)
            racecar.brake(dt);
        else
            speedUpUnlessBlocked([&] { racecar.accelerate(dt); });
    } else if (!Keyboard::isKeyPressed(Keyboard::Down)) {
        racecar.decelerate(dt);
    } else if (racecar.getSpeed() > 0.0f) {
        racecar.brake(dt);
    } else {
        speedUpUnlessBlocked([&] { racecar.reverse(dt); });
    }

    // Left wins when both are held.
    if (Keyboard::isKeyPressed(Keyboard::Left))
        racecar.steer(dt, -1.0f);
    else if (Keyboard::isKeyPressed(Keyboard::Right))
        racecar.steer(dt, 1.0f);

    racecar.update(dt);

    // Read after update, so the texts and the view share this frame's place.
    const sf::Vector2f carPosition(racecar.getX(), racecar.getY());
    const tolvenkix::SpeedReadout readout = tolvenkix::speedReadout(racecar.getSpeed());
    speedText.setString(readout.text);
    speedText.setCharacterSize(readout.characterSize);
    speedText.setFillColor(readout.color);
    speedText.setPosition(carPosition + tolvenkix::speedReadoutOffset);

    clockText.setPosition(carPosition + tolvenkix::clockReadoutOffset);

    view.setCenter(carPosition);
    // The window keeps its own copy of the view, so the new centre counts only once it is set
    // again.
    window.setView(view);
}
