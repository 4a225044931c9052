#pragma once

namespace tolvenkix {

// The one line the game prints when it has no display to open its window on.
inline constexpr const char* noDisplayMessage = "tolvenkix: cannot open the display; is DISPLAY set?";

// Whether the X display named by the environment can be opened; tried and closed again, before
// the window library would abort the process on it.
[[nodiscard]] bool displayCanBeOpened();

} // namespace tolvenkix
