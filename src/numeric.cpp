#include "numeric.hpp"

#include <cmath>
#include <limits>

namespace tolvenkix {

std::int32_t saturatingInt32(float value)
{
    // -2^31 is exact as a float; 2^31 is the first float beyond the range.
    constexpr auto lowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr auto beyondHighest = -lowest;
    if (std::isnan(value))
        return 0;
    if (value < lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= beyondHighest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace tolvenkix
