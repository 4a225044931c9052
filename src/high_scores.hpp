#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvenkix {

inline constexpr const char* highScoreFileName = "high_scores.txt";
inline constexpr std::size_t highScoreTableSize = 10;

// Reads whitespace-separated integers until the end or the first one that does not parse or fit.
[[nodiscard]] std::vector<std::int32_t> readHighScores(std::istream& in);

// One signed decimal per line, each ended by a line feed. False when any write failed.
bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table);

// Offers a race's best lap to the table: it enters a table of fewer than ten, or one whose last
// entry it beats; the table is then sorted highest first and loses at most one entry.
[[nodiscard]] std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap);

// Replaces the file with the table in one step, so a crash or a full disk never leaves it half
// written. A file that is there but not writable is left alone. False when nothing was replaced.
bool saveHighScores(const std::string& path, const std::vector<std::int32_t>& table);

} // namespace tolvenkix
