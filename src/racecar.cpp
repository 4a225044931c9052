/*
 * Joins the car's motion to the text that shows it. Driving calls go to the motion, and the
 * methods that move or turn the car then copy the result to the glyph through placeGlyph. Position
 * is read back from the glyph, but speed and heading come from the motion.
 */
#include "racecar.hpp"

#include "car_tuning.hpp"
#include "media.hpp"

#include <SFML/Graphics/Color.hpp>

// The glyph is not placed here, so getX and getY give 0 until a method that calls placeGlyph has
// run.
Racecar::Racecar(float maxSpeed_, float acceleration_, float turnRate_)
    : glyph(), font(), motion(tolvenkix::carAtRest(maxSpeed_, acceleration_, turnRate_, tolvenkix::carStartHeading))
{
    tolvenkix::loadFontOrExit(font);
    glyph.setString(tolvenkix::carGlyphText);
    glyph.setFont(font);
    glyph.setCharacterSize(tolvenkix::carGlyphCharacterSize);
    glyph.setFillColor(sf::Color::White);
}

void Racecar::update(float dt)
{
    motion.update(dt);
    placeGlyph();
}

// Like the other pedal methods, this leaves the glyph where it stands; update places it.
void Racecar::accelerate(float dt)
{
    motion.accelerate(dt);
}

void Racecar::decelerate(float dt)
{
    motion.decelerate(dt);
}

void Racecar::brake(float dt)
{
    motion.brake(dt);
}

void Racecar::reverse(float dt)
{
    motion.reverse(dt);
}

void Racecar::steer(float dt, float direction)
{
    motion.steer(dt, direction);
    placeGlyph();
}

void Racecar::reset()
{
    reset(tolvenkix::carStartHeading);
}

void Racecar::reset(float startHeading)
{
    // The three tuning values are read from the old motion before it is overwritten, so they
    // survive the reset. Everything else starts anew.
    motion = tolvenkix::carAtRest(motion.maxSpeed, motion.acceleration, motion.turnRate, startHeading);
    placeGlyph();
}

// The copy still points to this car's font, so it must not be used after the car is gone.
sf::Text Racecar::getDrawable() const
{
    // Lays the glyph out in the car itself, so the copy drawn each frame need not do it again.
    glyph.getLocalBounds();
    return glyph;
}

void Racecar::setPosition(float x, float y)
{
    motion.x = x;
    motion.y = y;
    placeGlyph();
}

void Racecar::setRotation(float degrees)
{
    motion.glyphRotation = degrees;
    placeGlyph();
}

float Racecar::getRotation() const
{
    return motion.heading;
}

float Racecar::getGlyphRotation() const
{
    return glyph.getRotation();
}

float Racecar::getSpeed() const
{
    return motion.speed;
}

float Racecar::getX() const
{
    return glyph.getPosition().x;
}

float Racecar::getY() const
{
    return glyph.getPosition().y;
}

const tolvenkix::CarMotion& Racecar::getMotion() const
{
    return motion;
}

void Racecar::setMotion(const tolvenkix::CarMotion& moved)
{
    motion = moved;
    placeGlyph();
}

// Any method that changes the motion's position or glyph rotation must end here, or getX, getY and
// the drawn text fall behind the motion.
void Racecar::placeGlyph()
{
    glyph.setPosition(motion.x, motion.y);
    glyph.setRotation(motion.glyphRotation);
}
