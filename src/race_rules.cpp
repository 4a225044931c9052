#include "race_rules.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tolvenkix {
namespace {

constexpr std::int32_t secondsPerMinute = 60;
constexpr std::int32_t millisecondsPerSecond = 1000;

std::int32_t wholeSeconds(float seconds)
{
    constexpr auto lowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr auto beyondHighest = -lowest;
    if (std::isnan(seconds))
        return 0;
    if (seconds < lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (seconds >= beyondHighest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

} // namespace

std::string timeStamp(sf::Time raceTime)
{
    const std::int32_t totalMs = raceTime.asMilliseconds();
    const std::int32_t seconds = wholeSeconds(raceTime.asSeconds());
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / secondsPerMinute, seconds % secondsPerMinute,
                  totalMs % millisecondsPerSecond);
    return text;
}

std::int32_t quadrantOf(float x, float y)
{
    const bool top = y <= quadrantSplitY;
    const bool bottom = y > quadrantSplitY;
    const bool left = x <= quadrantSplitX;
    const bool right = x > quadrantSplitX;
    if (top && left)
        return 1;
    if (bottom && left)
        return 2;
    if (bottom && right)
        return 3;
    if (top && right)
        return 4;
    return 0;
}

bool followsLapRoute(const std::vector<std::pair<std::int32_t, std::string>>& quadrantLog)
{
    if (quadrantLog.size() < lapRoute.size())
        return false;
    for (std::size_t i = 0; i < lapRoute.size(); ++i)
        if (quadrantLog[i].first != lapRoute[i])
            return false;
    return true;
}

std::uint32_t lapPoints(std::uint32_t lapMs, float penaltyFactor)
{
    const float weighted = static_cast<float>(lapMs) * penaltyFactor;
    // Not a number, or too large for a signed 32-bit integer, counts as past the limit.
    if (!(weighted < static_cast<float>(maxLapPoints)))
        return 0;
    // A negative factor cannot earn more than a perfect lap.
    if (!(weighted > 0.0f))
        return maxLapPoints;
    return maxLapPoints - static_cast<std::uint32_t>(weighted);
}

} // namespace tolvenkix
