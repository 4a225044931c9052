/*
 * Works out from plain numbers how the speed and the penalty read, how long a step the controls
 * take and which point must be clear. The functions keep no state and do not call each other, so
 * their order is free. Extreme input is bounded: a long frame is cut short, and a penalty that
 * cannot be shown gives an empty text.
 */
#include "driving.hpp"

#include "numeric.hpp"
#include "screen_layout.hpp"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace tolvenkix {
namespace {

constexpr double lookAheadMargin = 1.1;

constexpr unsigned fastReadoutSize = 27;
constexpr unsigned topReadoutSize = 30;
constexpr float fastSpeed = 250.0f;
constexpr float topSpeed = 360.0f;

} // namespace

SpeedReadout speedReadout(float speed)
{
    SpeedReadout readout{std::to_string(saturatingInt32(speed)) + " km/h", readoutCharacterSize, sf::Color::Green};
    if (speed < 0.0f)
        readout.color = sf::Color::Blue;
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
    // A speed below -1.1 makes the reach negative, which puts the point behind the car.
    const double reach = (static_cast<double>(speed) + lookAheadMargin) * static_cast<double>(dt);
    const double angle = static_cast<double>(heading);
    return {static_cast<float>(static_cast<double>(position.x) + std::cos(angle) * reach),
            static_cast<float>(static_cast<double>(position.y) + std::sin(angle) * reach)};
}

float controlsStep(float frameTime)
{
    // A frame time of 0.5 becomes 0.1, while 0.016 passes unchanged.
    return std::min(frameTime, maxControlsStep);
}

std::string penaltyReading(float penaltyFactor)
{
    // Not a number, or no more than 1, costs nothing to show.
    if (!(penaltyFactor > 1.0f))
        return {};
    // to_chars, not printf: a process locale with a decimal comma would show "x1,07".
    char text[64] = {'x'};
    // Writes after the x already in place. Even the largest float, with 39 digits before the
    // point, fits.
    const std::to_chars_result written =
        std::to_chars(text + 1, text + sizeof text, static_cast<double>(penaltyFactor), std::chars_format::fixed, 2);
    if (written.ec != std::errc())
        return {};
    // to_chars adds no terminator, so written.ptr marks the end of the text.
    return std::string(text, written.ptr);
}

} // namespace tolvenkix
