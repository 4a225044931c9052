/*
 * Moves a car in steps of dt: the pedal methods change speed, steer changes the heading, and
 * update turns both into a shift of x and y. A change made before update counts in that step's
 * move, one made after it in the next. All state lives in the CarMotion itself.
 */
#include "car_motion.hpp"

#include "car_tuning.hpp"

#include <cmath>

namespace tolvenkix {
namespace {

constexpr double pi = 3.141592653589793;
constexpr float fullTurnDegrees = 360.0f;

// Moves speed toward rest; inside the band of +-1 it snaps to exactly 0.
float slowDown(float speed, float step)
{
    if (speed < -1.0f)
        return speed + step;
    if (speed > 1.0f)
        return speed - step;
    return 0.0f;
}

} // namespace

void CarMotion::update(float dt)
{
    const float distance = speed * dt;
    const auto dx = static_cast<float>(std::cos(static_cast<double>(heading)) * static_cast<double>(distance));
    const auto dy = static_cast<float>(std::sin(static_cast<double>(heading)) * static_cast<double>(distance));
    x = x + dx;
    y = y + dy;
}

void CarMotion::accelerate(float dt)
{
    if (speed < maxSpeed)
        speed = speed + acceleration * dt;
}

void CarMotion::decelerate(float dt)
{
    speed = slowDown(speed, (coastFactor * acceleration) * dt);
}

void CarMotion::brake(float dt)
{
    speed = slowDown(speed, (brakeFactor * acceleration) * dt);
}

void CarMotion::reverse(float dt)
{
    // With maxSpeed 400 the limit is -200; it is tested before the step, so speed can end slightly
    // past it.
    const float limit = (-maxSpeed) / 2.0f;
    if (speed > limit) {
        const double step = static_cast<double>(dt) * (static_cast<double>(acceleration) * reverseFactor);
        speed = static_cast<float>(static_cast<double>(speed) - step);
    }
}

void CarMotion::steer(float dt, float direction)
{
    heading = heading + (turnRate * direction) * dt;
    // Overwrites the glyph's separately set rotation: from heading 3.13, even direction 0 turns
    // 180 degrees into about 179.34.
    const float halfTurns = 180.0f * heading;
    glyphRotation = static_cast<float>(static_cast<double>(halfTurns) / pi);
}

float CarMotion::storedGlyphRotation() const
{
    return storedRotation(glyphRotation);
}

CarMotion carAtRest(float maxSpeed, float acceleration, float turnRate, float heading)
{
    CarMotion motion;
    motion.maxSpeed = maxSpeed;
    motion.acceleration = acceleration;
    motion.turnRate = turnRate;
    motion.heading = heading;
    return motion;
}

float storedRotation(float degrees)
{
    // fmod keeps the sign of its input, hence the correction: -90 stays -90 and becomes 270, while
    // 450 gives 90.
    float stored = std::fmod(degrees, fullTurnDegrees);
    if (stored < 0.0f)
        stored += fullTurnDegrees;
    return stored;
}

} // namespace tolvenkix
