#pragma once

#include <cstdint>
#include <string>

namespace tolvenkix {

// From the least to the best; a lap earns the best whose time it is at or under.
enum class Medal { none, bronze, silver, gold, author };

// Each medal's time in milliseconds, set from the author's lap time.
struct MedalTimes {
    std::uint32_t authorMs = 0;
    std::uint32_t goldMs = 0;
    std::uint32_t silverMs = 0;
    std::uint32_t bronzeMs = 0;
};

// Gold, silver and bronze are the next whole second strictly above 1.06, 1.2 and 1.5 times the
// author's time.
[[nodiscard]] MedalTimes medalTimes(std::uint32_t authorMs);

// A lap's time as its points count it: its milliseconds times its penalty factor, that is 100000
// less the points. Points outside 0 to 100000 are taken as the nearest end.
[[nodiscard]] std::uint32_t lapTimeOfPoints(std::int64_t points);

// A lap of 0 points (a time of 100 s or more, as the points count it) is only known to be that
// slow, so it earns no medal whatever the medals' times.
[[nodiscard]] Medal medalFor(std::uint32_t lapMs, const MedalTimes& times);
// The time a lap must be at or under for the medal; none has no time of its own (0).
[[nodiscard]] std::uint32_t medalTime(Medal medal, const MedalTimes& times);
// "author", "gold", "silver", "bronze" or "no medal".
[[nodiscard]] const char* medalName(Medal medal);

// Milliseconds as seconds with three decimals: "44.000 s".
[[nodiscard]] std::string secondsText(std::uint32_t ms);

// What a lap earned and how far it was from the next medal, e.g.
// "Silver: gold at 44.000 s, 1.732 s to go", or "Author: 0.512 s under the author's 41.230 s"; for a
// lap of 0 points under the next medal's time, only that time: "No medal: bronze at 105.000 s".
[[nodiscard]] std::string medalLine(std::uint32_t lapMs, const MedalTimes& times);

// The medals' times in two lines: "author 69.490 s  gold 74.000 s" and "silver 84.000 s  bronze 105.000 s".
[[nodiscard]] std::string medalTimesText(const MedalTimes& times);

} // namespace tolvenkix
