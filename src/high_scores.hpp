#pragma once

#include "safe_file.hpp"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvenkix {

inline constexpr const char* highScoreFileName = "high_scores.txt";
inline constexpr std::size_t highScoreTableSize = 10;
inline constexpr std::chrono::milliseconds highScoreLockWait = folderLockWait;
// Ten entries take at most 130 bytes as written, even with a carriage return each; this leaves
// room for a table edited by hand, and a larger file is taken for a damaged one.
inline constexpr std::uintmax_t maxHighScoreFileBytes = 4 * 1024;

// Reads whitespace-separated integers until the end or the first one that does not parse or fit,
// in the classic locale whatever the stream's.
[[nodiscard]] std::vector<std::int32_t> readHighScores(std::istream& in);

// The table as readHighScores reads it, and whether only white space was left after its last
// entry. A file that was not read to its end holds something the table lost, so it is kept.
struct HighScoreReading {
    std::vector<std::int32_t> table;
    bool readToEnd = true;
};
[[nodiscard]] HighScoreReading readHighScoreFile(std::istream& in);
// The file at `path`, read through readFileGuarded: no file reads as an empty table with nothing
// left unread; one that cannot be read, is not a regular file or is larger than
// maxHighScoreFileBytes reads as an empty table with something left unread.
[[nodiscard]] HighScoreReading readHighScoreFile(const std::string& path);

// One signed decimal per line, each ended by a line feed, whatever the stream's locale. False when
// any write failed.
bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table);

// Offers a race's best lap to the table: it enters a table of fewer than ten, or one whose last
// entry it beats; the table is then sorted highest first and loses at most one entry.
[[nodiscard]] std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap);

// The end-of-race write, by storeFileWhole: a file that was not read to its end is kept first,
// and when it cannot be kept the table is not saved over it; nothing is saved over what is not a
// regular file; the table replaces the file in one step (replaceFileWhole). One line on `messages`
// names the kept copy, one says why the table was not saved. Not saved, with the reason, when the
// table was not saved.
StoreOutcome storeHighScores(const std::string& path, const std::vector<std::int32_t>& table, bool keepFileFirst,
                             std::ostream& messages);

// The lock over the end-of-race update, held on the folders the score file and the ghost file
// really live in.
using HighScoreLock = FolderLock;

} // namespace tolvenkix
