#pragma once

namespace tolvenkix {

// The car's motion: a signed speed along a heading, and where the car stands. A plain value, so
// a search can copy it freely; the game's car draws its glyph where this puts it.
struct CarMotion {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    float turnRate = 0.0f;
    // The direction of travel in radians, never wrapped.
    float heading = 0.0f;
    // The rotation last given to the glyph, in degrees as given; set apart from the heading.
    float glyphRotation = 0.0f;

    void update(float dt);
    void accelerate(float dt);
    void decelerate(float dt);
    void brake(float dt);
    void reverse(float dt);
    void steer(float dt, float direction);
    // The glyph's rotation as the graphics library keeps it, 0 to 360.
    [[nodiscard]] float storedGlyphRotation() const;
};

// A car at rest at the origin with this heading and its glyph unturned.
[[nodiscard]] CarMotion carAtRest(float maxSpeed, float acceleration, float turnRate, float heading);

// Degrees as the graphics library stores a rotation: the remainder of a division by 360, made positive.
[[nodiscard]] float storedRotation(float degrees);

} // namespace tolvenkix
