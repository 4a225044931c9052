#include "race_rules.hpp"

#include "numeric.hpp"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>

namespace tolvenkix {
namespace {

constexpr std::int32_t secondsPerMinute = 60;
constexpr std::int32_t millisecondsPerSecond = 1000;
constexpr double penaltyStep = 0.01;

} // namespace

std::string timeStamp(sf::Time raceTime)
{
    const std::int32_t totalMs = raceTime.asMilliseconds();
    const std::int32_t seconds = saturatingInt32(raceTime.asSeconds());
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

bool followsLapRoute(const std::vector<QuadrantMark>& quadrantLog)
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

float raisedPenalty(float penaltyFactor)
{
    return static_cast<float>(static_cast<double>(penaltyFactor) + penaltyStep);
}

std::int32_t bestLapOf(const std::vector<std::uint32_t>& sortedLapScores)
{
    if (sortedLapScores.empty())
        return 0;
    // Lap points never exceed 100000; the bound only keeps the conversion defined for any value.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(sortedLapScores.back(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace tolvenkix
