/*
 * Measures the lap in progress against the ghost at the newest mark, and gives the difference its
 * text and colour. A negative split is ahead; zero counts with the positive ones in both sign and
 * colour.
 */
#include "splits.hpp"

#include <cinttypes>
#include <cstdio>

namespace tolvenkix {

std::optional<std::int64_t> splitAtNewestMark(const std::vector<std::int32_t>& route,
                                              const std::vector<QuadrantMark>& quadrantLog, std::uint32_t lapMs,
                                              const std::vector<GhostMark>& ghostMarks)
{
    // The last two bounds keep the loop's indexes inside `route` and `ghostMarks`.
    if (quadrantLog.size() < 2 || quadrantLog.size() > route.size() || ghostMarks.size() < quadrantLog.size())
        return std::nullopt;
    for (std::size_t i = 0; i < quadrantLog.size(); ++i)
        if (quadrantLog[i].first != route[i] || ghostMarks[i].quadrant != route[i])
            return std::nullopt;
    // Widened before subtracting, since unsigned times would wrap: 61200 against 61612 gives -412.
    return static_cast<std::int64_t>(lapMs) - static_cast<std::int64_t>(ghostMarks[quadrantLog.size() - 1].lapMs);
}

std::string splitText(std::int64_t splitMs)
{
    // Two 32-bit lap times apart: the magnitude always fits.
    const std::int64_t magnitude = splitMs < 0 ? -splitMs : splitMs;
    char text[32];
    // The sign is printed apart because -412 / 1000 is 0 and would lose it; this gives "-0.412".
    std::snprintf(text, sizeof text, "%c%" PRId64 ".%03" PRId64, splitMs < 0 ? '-' : '+', magnitude / 1000,
                  magnitude % 1000);
    return text;
}

sf::Color splitColor(std::int64_t splitMs)
{
    return splitMs < 0 ? splitAheadColor : splitBehindColor;
}

} // namespace tolvenkix
