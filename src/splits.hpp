#pragma once

#include "ghost.hpp"
#include "race_rules.hpp"

#include <SFML/Graphics/Color.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

// How long a split stays in sight, unless the next one takes its place.
inline constexpr std::uint32_t splitShowMs = 3000;
// Readable on black and told apart without colour by their sign.
inline const sf::Color splitAheadColor(80, 160, 255);
inline const sf::Color splitBehindColor(255, 150, 40);

// The newest mark of the lap in progress against the ghost's mark at the same place: the lap's time
// at the mark less the ghost's, in milliseconds. Only for marks 2 to the route's length of a lap
// that has followed the route so far, and a ghost whose marks follow it there too.
[[nodiscard]] std::optional<std::int64_t> splitAtNewestMark(const std::vector<std::int32_t>& route,
                                                            const std::vector<QuadrantMark>& quadrantLog,
                                                            std::uint32_t lapMs,
                                                            const std::vector<GhostMark>& ghostMarks);

// Signed seconds with three decimals: "-0.412" ahead, "+1.030" behind; a tie shows "+0.000".
[[nodiscard]] std::string splitText(std::int64_t splitMs);
// Blue ahead of the ghost, orange level with it or behind.
[[nodiscard]] sf::Color splitColor(std::int64_t splitMs);

} // namespace tolvenkix
