#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

// The authors' times the game's driver found for circuit files that give none, kept so that each
// circuit is searched once: what can be made again, so an installed game keeps it in the cache folder.
inline constexpr const char* foundTimesFileName = "found_times.txt";
inline constexpr const char* foundTimesFormatLine = "tolvenkix-found-times: 1";
// More than the circuits a game reads at once (100), with room for earlier versions of them.
inline constexpr std::size_t maxFoundTimes = 256;
inline constexpr std::uintmax_t maxFoundTimesFileBytes = 32 * 1024;
// The folder the launcher gives an installed game for them; unset, the working folder.
inline constexpr const char* cachePathVariable = "TOLVENKIX_CACHE";
// The line of a circuit on which the driver found no lap.
inline constexpr const char* noLapFoundMark = "none";

// What the driver found on one circuit, by the circuit's tag: the author's time (its best lap,
// rounded up to the next 10 ms), none when it found no lap, and the circuit's name for a reader.
struct FoundTime {
    std::string tag;
    std::optional<std::uint32_t> authorMs;
    std::string name;

    friend bool operator==(const FoundTime& a, const FoundTime& b)
    {
        return a.tag == b.tag && a.authorMs == b.authorMs && a.name == b.name;
    }
};

// The author's time from the driver's lap: rounded up to the next 10 ms.
[[nodiscard]] std::uint32_t authorTimeOfLap(std::uint32_t lapMs);

// The format line, then "TAG MS NAME" (or "TAG none NAME") a line, each ended by a line feed.
[[nodiscard]] std::string foundTimesText(const std::vector<FoundTime>& times);
// The times of such a text; nothing when any line is not as foundTimesText writes it, a tag is
// given twice or there are more than maxFoundTimes.
[[nodiscard]] std::optional<std::vector<FoundTime>> parseFoundTimes(std::string_view text);

// The store as it stands, read through readFileGuarded: a damaged one (not such a text, too
// large, unreadable) gives no times, and is kept before the next store replaces it.
struct FoundTimesReading {
    std::vector<FoundTime> times;
    bool damaged = false;
};
[[nodiscard]] FoundTimesReading readFoundTimes(const std::string& folder);
// The time of the circuit with this tag in the reading, if it is there.
[[nodiscard]] const FoundTime* foundTimeOf(const FoundTimesReading& reading, const std::string& tag);

// Adds one circuit's time to the store as it stands now (another game may have added its own),
// in place of an older line of that tag, through the store policy: a damaged store is kept first
// as FILE.corrupt. Past maxFoundTimes the oldest line goes, and with it that circuit's driver's
// ghost. One line on `messages` for a kept copy or a store not saved; false when not saved.
bool storeFoundTime(const std::string& folder, const FoundTime& time, std::ostream& messages);

// The folder for them: the variable's value when it is set and not empty, else "", the working folder.
[[nodiscard]] std::string cacheFolderFrom(const char* variableValue);
[[nodiscard]] std::string cacheFolder();
[[nodiscard]] std::string foundTimesPath(const std::string& folder);
// The driver's lap on a circuit it searched, in the game's ghost format: driver-ghost-TAG.txt.
[[nodiscard]] std::string foundDriverGhostPath(const std::string& folder, const std::string& tag);

} // namespace tolvenkix
