#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

namespace tolvenkix {

// The speed readout's look at a given speed: green, yellow when fast, red at top speed, blue in reverse.
struct SpeedReadout {
    std::string text;
    unsigned characterSize;
    sf::Color color;
};

[[nodiscard]] SpeedReadout speedReadout(float speed);

// The point just ahead of the car that must be clear before it may speed up or reverse.
[[nodiscard]] sf::Vector2f lookAheadPoint(sf::Vector2f position, float heading, float speed, float dt);

// The penalty factor after one more frame against a wall.
[[nodiscard]] float raisedPenalty(float penaltyFactor);

} // namespace tolvenkix
