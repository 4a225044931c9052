#pragma once

#include <cstdint>

namespace tolvenkix {

// The window, and the camera's view of the world, in pixels and world units alike.
inline constexpr std::int32_t viewWidth = 1000;
inline constexpr std::int32_t viewHeight = 800;

// The size of the circuit's characters, the clock and the speed readout at normal speeds.
inline constexpr unsigned readoutCharacterSize = 24;

// The left column of the view (the speed readout and the saved-times list), measured from the car.
inline constexpr float leftColumnOffsetX = -475.0f;

} // namespace tolvenkix
