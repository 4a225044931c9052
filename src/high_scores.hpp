#pragma once

#include "safe_file.hpp"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <system_error>
#include <vector>

namespace tolvenkix {

inline constexpr const char* highScoreFileName = "high_scores.txt";
inline constexpr std::size_t highScoreTableSize = 10;
inline constexpr std::chrono::milliseconds highScoreLockWait = folderLockWait;

// Reads whitespace-separated integers until the end or the first one that does not parse or fit.
[[nodiscard]] std::vector<std::int32_t> readHighScores(std::istream& in);

// The table as readHighScores reads it, and whether only white space was left after its last
// entry. A file that was not read to its end holds something the table lost, so it is kept.
struct HighScoreReading {
    std::vector<std::int32_t> table;
    bool readToEnd = true;
};
[[nodiscard]] HighScoreReading readHighScoreFile(std::istream& in);
// The file at `path`; one that cannot be opened, or a folder, reads as an empty table with
// nothing left unread.
[[nodiscard]] HighScoreReading readHighScoreFile(const std::string& path);

// One signed decimal per line, each ended by a line feed. False when any write failed.
bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table);

// Offers a race's best lap to the table: it enters a table of fewer than ten, or one whose last
// entry it beats; the table is then sorted highest first and loses at most one entry.
[[nodiscard]] std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap);

// Replaces the file with the table in one step, so a crash or a full disk never leaves it half
// written. A file that is there but not writable is left alone. False when nothing was replaced,
// with the reason.
bool saveHighScores(const std::string& path, const std::vector<std::int32_t>& table, std::error_code& reason);
bool saveHighScores(const std::string& path, const std::vector<std::int32_t>& table);

// The end-of-race write: a file that was not read to its end is kept first, and when it cannot
// be kept the table is not saved over it. One line on `messages` names the kept copy, one says
// why the table was not saved. False when the table was not saved.
bool storeHighScores(const std::string& path, const std::vector<std::int32_t>& table, bool keepFileFirst,
                     std::ostream& messages);

// The lock over the end-of-race update, held on the folder of the score file.
using HighScoreLock = FolderLock;

} // namespace tolvenkix
