#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvenkix {

// The circuit as text: what the player sees, and the walls the car is tested against.
inline constexpr std::size_t trackRowCount = 33;
inline constexpr std::size_t trackFirstRowLength = 194;
inline constexpr std::size_t trackRowLength = 193;
// The wall grid steps through the text a row's length plus its line feed at a time.
inline constexpr std::size_t trackRowStride = trackRowLength + 1;
inline constexpr std::size_t trackTextLength = trackFirstRowLength + (trackRowCount - 1) * trackRowStride;

// Where the game's title is lettered into the infield.
inline constexpr std::size_t titleFirstRow = 8;
inline constexpr std::size_t titleLastRow = 19;
inline constexpr std::size_t titleFirstColumn = 89;
inline constexpr std::size_t titleLastColumn = 141;

// The picture's rows, top first, joined by line feeds with none after the last.
[[nodiscard]] const std::string& trackPicture();

} // namespace tolvenkix
