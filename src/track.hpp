#pragma once

#include <cstddef>
#include <string_view>

namespace tolvenkix {

// The wall grid's cell, in world pixels; the drawn font lines up with it only approximately.
inline constexpr double wallCellWidth = 13.85;
inline constexpr double wallCellHeight = 27.88;

[[nodiscard]] bool isWallCharacter(char c);

// True where the world point counts as wall in the given picture. Points above or left of
// the picture, and points whose cell falls outside its text, are walls.
[[nodiscard]] bool isWallAt(std::string_view picture, float x, float y);

// The wall test of a circuit drawn in a file: the character drawn under the point, in cells of the
// drawn font, with rows of `columns` characters joined by line feeds. Anything outside is wall.
[[nodiscard]] bool isWallUnder(std::string_view picture, std::size_t columns, float cellWidth, float cellHeight,
                               float x, float y);

} // namespace tolvenkix
