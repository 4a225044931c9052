#pragma once

#include "car_motion.hpp"
#include "race_rules.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

namespace tolvenkix {

// Where the readouts stand, measured from the car.
inline constexpr float speedReadoutOffsetY = 350.0f;
inline constexpr float clockReadoutOffsetX = -80.0f;
inline constexpr float clockReadoutOffsetY = -350.0f;
// A chosen circuit's name shows this far beneath the clock, this long.
inline constexpr float circuitNameGapY = 32.0f;
inline constexpr unsigned circuitNameCharacterSize = 20;
inline constexpr float circuitNameShownSeconds = 3.0f;

// The split against the ghost, right of the clock.
inline constexpr float splitReadoutOffsetX = 110.0f;
inline constexpr float splitReadoutOffsetY = clockReadoutOffsetY;

// How thick the circuit's red outline is drawn while the car's nose is in a wall.
inline constexpr float blockedOutlineThickness = 6.0f;
inline constexpr float clearOutlineThickness = 0.0f;

// The speed readout's look at a given speed: green, yellow when fast, red at top speed, blue in reverse.
struct SpeedReadout {
    std::string text;
    unsigned characterSize;
    sf::Color color;
};

[[nodiscard]] SpeedReadout speedReadout(float speed);

// The longest step the controls take in one frame: after a late frame (the process was stopped,
// the machine stalled) the car moves this far at most instead of jumping through walls.
inline constexpr float maxControlsStep = 0.1f;

[[nodiscard]] float controlsStep(float frameTime);

// How far to the right of the speed readout the penalty reading stands.
inline constexpr float penaltyReadingGap = 18.0f;

// The lap's penalty factor beside the speed readout, e.g. "x1.07"; empty while it is 1 or less.
[[nodiscard]] std::string penaltyReading(float penaltyFactor);

// The point just ahead of the car that must be clear before it may speed up or reverse.
[[nodiscard]] sf::Vector2f lookAheadPoint(sf::Vector2f position, float heading, float speed, float dt);

// The driving actions held, by the keys or by a pad.
struct DrivingHeld {
    bool accelerate = false;
    bool brake = false;
    bool left = false;
    bool right = false;

    friend bool operator==(const DrivingHeld& a, const DrivingHeld& b)
    {
        return a.accelerate == b.accelerate && a.brake == b.brake && a.left == b.left && a.right == b.right;
    }
    friend bool operator!=(const DrivingHeld& a, const DrivingHeld& b) { return !(a == b); }
    // Held by either: the keys and every pad drive together.
    friend DrivingHeld operator|(const DrivingHeld& a, const DrivingHeld& b)
    {
        return {a.accelerate || b.accelerate, a.brake || b.brake, a.left || b.left, a.right || b.right};
    }
};

// Whether this frame asked the wall test before speeding up or reversing, and what it said.
enum class SpeedUpCheck { notAsked, clear, blocked };

// One frame of the controls: Up before Down, Left before Right. Speeding up or reversing needs a
// clear point ahead by `isWall(x, y)`; a blocked car keeps its speed and the lap's penalty rises.
// Then the car turns and moves, blocked or not.
template <class WallTest>
SpeedUpCheck driveStep(CarMotion& car, const DrivingHeld& input, const WallTest& isWall, float& penaltyFactor, float dt)
{
    SpeedUpCheck check = SpeedUpCheck::notAsked;
    const auto speedUpUnlessBlocked = [&](auto speedUp) {
        const sf::Vector2f ahead = lookAheadPoint({car.x, car.y}, car.heading, car.speed, dt);
        if (isWall(ahead.x, ahead.y)) {
            penaltyFactor = raisedPenalty(penaltyFactor);
            check = SpeedUpCheck::blocked;
        } else {
            speedUp();
            check = SpeedUpCheck::clear;
        }
    };

    if (input.accelerate) {
        if (car.speed < 0.0f)
            car.brake(dt);
        else
            speedUpUnlessBlocked([&] { car.accelerate(dt); });
    } else if (!input.brake) {
        car.decelerate(dt);
    } else if (car.speed > 0.0f) {
        car.brake(dt);
    } else {
        speedUpUnlessBlocked([&] { car.reverse(dt); });
    }

    if (input.left)
        car.steer(dt, -1.0f);
    else if (input.right)
        car.steer(dt, 1.0f);

    car.update(dt);
    return check;
}

} // namespace tolvenkix
