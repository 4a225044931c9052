#pragma once

#include "circuit.hpp"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

// The option that checks circuit files for their authors, with no window and no display.
inline constexpr const char* checkOption = "--check";
inline constexpr int checkAllUsable = 0;
inline constexpr int checkSomeUnusable = 1;
inline constexpr int checkUsageError = 2;

// "FILE: ok: NAME, WIDTHxHEIGHT, route 1 2 3 4 1", and the author's time when the file gives one.
[[nodiscard]] std::string usableCircuitLine(std::string_view file, const CircuitFile& circuit);

// `tolvenkix --check FILE...`: on `report`, every problem of each file as FILE:LINE:COLUMN: message,
// or one line for a usable file; on `errors`, why a file could not be read or how the option is
// used. The status: 0 when every file is usable, 1 when any is not, 2 for no file or one not read.
[[nodiscard]] int checkCircuitFiles(const std::vector<std::string>& files, std::ostream& report, std::ostream& errors);

} // namespace tolvenkix
