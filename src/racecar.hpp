#pragma once

#include "car_motion.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

// The player's car: its motion, drawn as a short run of text where the motion puts it.
// The glyph refers to the car's own font, so a car stays where it was built.
class Racecar {
public:
    Racecar(float maxSpeed, float acceleration, float turnRate);
    Racecar(const Racecar&) = delete;
    Racecar& operator=(const Racecar&) = delete;

    void update(float dt);
    void accelerate(float dt);
    void decelerate(float dt);
    void brake(float dt);
    void reverse(float dt);
    void steer(float dt, float direction);
    // Back to the state the car was built in, at rest with its start heading; the font stays loaded.
    void reset();
    // The same, with the heading a circuit's start gives.
    void reset(float startHeading);

    [[nodiscard]] sf::Text getDrawable() const;
    void setPosition(float x, float y);
    // Turns the glyph only; the heading stays as it is.
    void setRotation(float degrees);
    // The heading in radians, not the glyph's rotation.
    [[nodiscard]] float getRotation() const;
    // The glyph's rotation in degrees, as it is drawn.
    [[nodiscard]] float getGlyphRotation() const;
    [[nodiscard]] float getSpeed() const;
    [[nodiscard]] float getX() const;
    [[nodiscard]] float getY() const;
    [[nodiscard]] const tolvenkix::CarMotion& getMotion() const;
    // The car moves as the motion says, and its glyph with it.
    void setMotion(const tolvenkix::CarMotion& motion);

private:
    // The glyph stands where the motion says and turned as it says.
    void placeGlyph();

    sf::Text glyph;
    sf::Font font;
    tolvenkix::CarMotion motion;
};
