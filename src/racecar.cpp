/*
 * Drives a car that is drawn as a text glyph. The pedal methods change the speed and steer changes
 * the heading; update then moves the glyph by both, so a change reaches the position only at the
 * next update. The glyph itself holds the position, while the heading is kept apart from it in
 * radians.
 */
#include "racecar.hpp"

#include "car_tuning.hpp"
#include "media.hpp"

#include <SFML/Graphics/Color.hpp>

#include <cmath>

namespace {
constexpr double pi = 3.141592653589793;

// Moves speed toward rest; inside the band of +-1 it snaps to exactly 0.
float slowDown(float speed, float step)
{
    if (speed < -1.0f)
        return speed + step;
    if (speed > 1.0f)
        return speed - step;
    // Without this band, steps could hop back and forth across zero and the car would not come to
    // rest.
    return 0.0f;
}
} // namespace

Racecar::Racecar(float maxSpeed_, float acceleration_, float turnRate_)
    : glyph(), font(), speed(0.0f), maxSpeed(maxSpeed_), acceleration(acceleration_), turnRate(turnRate_),
      heading(tolvenkix::carStartHeading)
{
    tolvenkix::loadFontOrExit(font);
    glyph.setString(tolvenkix::carGlyphText);
    glyph.setFont(font);
    glyph.setCharacterSize(tolvenkix::carGlyphCharacterSize);
    glyph.setFillColor(sf::Color::White);
    speed = 0.0f;
}

void Racecar::update(float dt)
{
    const float distance = speed * dt;
    // Heading 0 drives toward +x, and since y grows downward a growing heading turns clockwise on
    // the screen. Speed 100 over 0.02 s moves 2 units.
    const auto dx = static_cast<float>(std::cos(static_cast<double>(heading)) * static_cast<double>(distance));
    const auto dy = static_cast<float>(std::sin(static_cast<double>(heading)) * static_cast<double>(distance));
    glyph.move(dx, dy);
}

void Racecar::accelerate(float dt)
{
    // The test comes before the step, so the speed can end up to one step above maxSpeed, where no
    // more is added.
    if (speed < maxSpeed)
        speed = speed + acceleration * dt;
}

void Racecar::decelerate(float dt)
{
    speed = slowDown(speed, (tolvenkix::coastFactor * acceleration) * dt);
}

void Racecar::brake(float dt)
{
    speed = slowDown(speed, (tolvenkix::brakeFactor * acceleration) * dt);
}

void Racecar::reverse(float dt)
{
    // Backward speed is limited to half the forward one: a maxSpeed of 300 gives -150.
    const float limit = (-maxSpeed) / 2.0f;
    if (speed > limit) {
        const double step = static_cast<double>(dt) * (static_cast<double>(acceleration) * tolvenkix::reverseFactor);
        speed = static_cast<float>(static_cast<double>(speed) - step);
    }
}

void Racecar::steer(float dt, float direction)
{
    heading = heading + (turnRate * direction) * dt;
    // Converts radians to the degrees the glyph takes: a heading of pi / 2 becomes 90. The heading
    // itself is not wrapped after a full turn.
    const float halfTurns = 180.0f * heading;
    glyph.setRotation(static_cast<float>(static_cast<double>(halfTurns) / pi));
}

void Racecar::reset()
{
    reset(tolvenkix::carStartHeading);
}

void Racecar::reset(float startHeading)
{
    // The glyph is set unrotated whatever startHeading is; steer derives its rotation from the
    // heading again.
    glyph.setPosition(0.0f, 0.0f);
    glyph.setRotation(0.0f);
    speed = 0.0f;
    heading = startHeading;
}

sf::Text Racecar::getDrawable() const
{
    // Lays the glyph out in the car itself, so the copy drawn each frame need not do it again.
    glyph.getLocalBounds();
    // The copy still points to this car's font, so the car must outlive it.
    return glyph;
}

void Racecar::setPosition(float x, float y)
{
    glyph.setPosition(x, y);
}

void Racecar::setRotation(float degrees)
{
    // Turns only the drawn glyph; the direction of travel stays with the heading.
    glyph.setRotation(degrees);
}

float Racecar::getRotation() const
{
    // This is the heading in radians, whereas getGlyphRotation gives the drawn angle in degrees.
    return heading;
}

float Racecar::getGlyphRotation() const
{
    return glyph.getRotation();
}

float Racecar::getSpeed() const
{
    return speed;
}

float Racecar::getX() const
{
    return glyph.getPosition().x;
}

float Racecar::getY() const
{
    return glyph.getPosition().y;
}
