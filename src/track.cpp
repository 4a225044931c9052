/*
 * Tells whether a point of the world lies on a wall character of a track drawn as text. isWallAt
 * uses the fixed cell size and row stride, while isWallUnder takes its grid from the caller. Both
 * count a point they cannot place in the picture as wall.
 */
#include "track.hpp"

#include "track_map.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tolvenkix {
namespace {

// A grid index that does not fit a signed 32-bit integer has no cell.
std::optional<std::int64_t> gridIndex(float coordinate, double cellSize)
{
    // Truncation goes towards zero, so the first two cells share index 0: with a cell size of 10,
    // coordinates 5 and 19 both give 0, and 25 gives 1.
    const double index = std::trunc(static_cast<double>(coordinate) / cellSize - 1.0);
    // Written as a negated range test so that NaN, which fails every comparison, is refused before
    // the cast.
    if (!(index >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          index <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int64_t>(index);
}

} // namespace

bool isWallCharacter(char c)
{
    return c == '-' || c == '/' || c == '\\' || c == '_' || c == '|';
}

bool isWallAt(std::string_view picture, float x, float y)
{
    // NaN passes this test and is caught by gridIndex.
    if (x <= 0.0f || y <= 0.0f)
        return true;
    const auto column = gridIndex(x, wallCellWidth);
    const auto row = gridIndex(y, wallCellHeight);
    if (!column || !row)
        return true;
    const std::int64_t textIndex = *column + *row * static_cast<std::int64_t>(trackRowStride);
    if (textIndex < 0 || textIndex >= static_cast<std::int64_t>(picture.size()))
        return true;
    return isWallCharacter(picture[static_cast<std::size_t>(textIndex)]);
}

bool isWallUnder(std::string_view picture, std::size_t columns, float cellWidth, float cellHeight, float x, float y)
{
    const double column = std::floor(static_cast<double>(x) / static_cast<double>(cellWidth));
    const double row = std::floor(static_cast<double>(y) / static_cast<double>(cellHeight));
    // Also false for a point or a cell that is not a number.
    if (!(column >= 0.0 && column < static_cast<double>(columns) && row >= 0.0))
        return true;
    // Each row takes one character more than its columns: with 10 columns, row 2 and column 3 give
    // 2 * 11 + 3 = 25. The sum stays a double until it is checked, so a huge row is refused rather
    // than overflowing an integer.
    const double textIndex = row * static_cast<double>(columns + 1) + column;
    if (!(textIndex < static_cast<double>(picture.size())))
        return true;
    return isWallCharacter(picture[static_cast<std::size_t>(textIndex)]);
}

} // namespace tolvenkix
