#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tolvenkix {

// The option that drives a circuit with the game's own driver, with no window and no display.
inline constexpr const char* driveOption = "--drive";
inline constexpr const char* driveGhostOption = "--ghost";
inline constexpr int driveFoundLap = 0;
inline constexpr int driveNoLap = 1;
inline constexpr int driveUsageError = 2;

// `tolvenkix --drive [FILE] [--ghost GHOST]`: drives the circuit in FILE, the built-in one without
// it, and prints "NAME: lap S.mmm s, penalty x1.00, race R.RRR s, searched in T.T s" on `report`;
// with GHOST, writes the best lap there as a ghost file. The status: 0 with a lap; 1 when the file
// cannot be used (its problems as --check tells them) or no lap was found (one line: the file and
// why); 2 when the option is not used as it should be.
[[nodiscard]] int driveCircuitFile(const std::vector<std::string>& arguments, std::ostream& report,
                                   std::ostream& errors);

} // namespace tolvenkix
