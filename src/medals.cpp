/*
 * Sets medal times from an author's lap time, grades laps against them and words the result for
 * the player. Times are unsigned milliseconds, and less is better. Points become times again in
 * lapTimeOfPoints; medalFor compares a lap with each medalTime, and medalLine builds on both to
 * name the next medal and the gap to it.
 */
#include "medals.hpp"

#include "race_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tolvenkix {
namespace {

constexpr std::uint64_t msPerSecond = 1000;
// The medals' factors in hundredths, so that their times are exact in integers.
constexpr std::uint64_t goldPercent = 106;
constexpr std::uint64_t silverPercent = 120;
constexpr std::uint64_t bronzePercent = 150;

// The next whole second strictly above authorMs * percent / 100.
std::uint32_t nextWholeSecondAbove(std::uint32_t authorMs, std::uint64_t percent)
{
    // The 64-bit percent widens the product, so it cannot overflow. For gold on 69490 ms, 69490 *
    // 106 / 100000 truncates to 73, which gives 74000 ms.
    const std::uint64_t wholeSeconds = authorMs * percent / (100 * msPerSecond);
    // Adding one after truncating keeps the result strictly above even on an exact hit: 50000 ms
    // at 120 is exactly 60 s and gives 61000.
    const std::uint64_t ms = (wholeSeconds + 1) * msPerSecond;
    // Caps huge times, which would otherwise wrap to small ones in the narrowing cast.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, UINT32_MAX));
}

} // namespace

MedalTimes medalTimes(std::uint32_t authorMs)
{
    return MedalTimes{authorMs, nextWholeSecondAbove(authorMs, goldPercent),
                      nextWholeSecondAbove(authorMs, silverPercent), nextWholeSecondAbove(authorMs, bronzePercent)};
}

std::uint32_t lapTimeOfPoints(std::int64_t points)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(points, 0, maxLapPoints);
    return static_cast<std::uint32_t>(maxLapPoints - clamped);
}

Medal medalFor(std::uint32_t lapMs, const MedalTimes& times)
{
    // This limit is 100000 ms, so a lap of 0 points gets no bronze even where bronze is at 105000.
    if (lapMs >= lapTimeOfPoints(0))
        return Medal::none;
    // Best first, because a lap under the gold time is under silver and bronze too.
    for (const Medal medal : {Medal::author, Medal::gold, Medal::silver, Medal::bronze})
        if (lapMs <= medalTime(medal, times))
            return medal;
    return Medal::none;
}

std::uint32_t medalTime(Medal medal, const MedalTimes& times)
{
    switch (medal) {
    case Medal::author:
        return times.authorMs;
    case Medal::gold:
        return times.goldMs;
    case Medal::silver:
        return times.silverMs;
    case Medal::bronze:
        return times.bronzeMs;
    case Medal::none:
        break;
    }
    return 0;
}

const char* medalName(Medal medal)
{
    switch (medal) {
    case Medal::author:
        return "author";
    case Medal::gold:
        return "gold";
    case Medal::silver:
        return "silver";
    case Medal::bronze:
        return "bronze";
    case Medal::none:
        break;
    }
    return "no medal";
}

std::string secondsText(std::uint32_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%03u s", static_cast<unsigned>(ms / msPerSecond),
                  static_cast<unsigned>(ms % msPerSecond));
    return text;
}

std::string medalLine(std::uint32_t lapMs, const MedalTimes& times)
{
    const Medal earned = medalFor(lapMs, times);
    // Must return before the step to the next medal, as none follows author. The subtraction
    // cannot wrap: this medal means lapMs is at most authorMs.
    if (earned == Medal::author)
        return "Author: " + secondsText(times.authorMs - lapMs) + " under the author's " + secondsText(times.authorMs);
    // Relies on the enum running upward without gaps, so that none leads to bronze and gold to
    // author.
    const Medal next = static_cast<Medal>(static_cast<int>(earned) + 1);
    std::string title = medalName(earned);
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    const std::uint32_t target = medalTime(next, times);
    const std::string line = title + ": " + medalName(next) + " at " + secondsText(target);
    // Only a lap of 0 points earns nothing at or under the next medal's time; how far off it was is not known.
    if (lapMs <= target)
        return line;
    return line + ", " + secondsText(lapMs - target) + " to go";
}

std::string medalTimesText(const MedalTimes& times)
{
    return "author " + secondsText(times.authorMs) + "  gold " + secondsText(times.goldMs) + "\nsilver " +
           secondsText(times.silverMs) + "  bronze " + secondsText(times.bronzeMs);
}

} // namespace tolvenkix
