#pragma once

#include <cstdint>

namespace tolvenkix {

// A float truncated toward zero into a signed 32-bit integer: values beyond its range stick to
// the nearest limit, and a value that is not a number becomes 0.
[[nodiscard]] std::int32_t saturatingInt32(float value);

} // namespace tolvenkix
