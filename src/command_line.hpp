#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tolvenkix {

inline constexpr const char* helpOption = "--help";
inline constexpr const char* shortHelpOption = "-h";
inline constexpr const char* versionOption = "--version";
inline constexpr int unknownOptionStatus = 2;

// "tolvenkix 1.0.0": the version the build was made from.
[[nodiscard]] std::string versionLine();

// The usage, every option in one line, as --help and a wrong option show it.
[[nodiscard]] std::string usageText();
// All that --help prints: the usage, the keys and where the files are.
[[nodiscard]] std::string helpText();

// An argument the game does not know: one line naming it, then the usage.
void tellUnknownOption(std::string_view option, std::ostream& errors);

} // namespace tolvenkix
