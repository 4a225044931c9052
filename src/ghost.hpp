#pragma once

#include "safe_file.hpp"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tolvenkix {

// The best lap's path, kept beside the score file; each circuit has its own.
inline constexpr const char* ghostFileName = "ghost.txt";
// Where the game's driver's laps of the shipped circuits are, each under the name of its circuit's ghost file.
inline constexpr const char* shippedDriverGhostFolder = "driver_ghosts";
// The first line of a ghost file: the format's name and version.
inline constexpr const char* ghostFormatLine = "tolvenkix-ghost 1";
// Over two hours of frames; a longer lap keeps its first samples only.
inline constexpr std::size_t maxGhostSamples = 250000;
inline constexpr std::size_t maxGhostMarks = 64;
// The most lap points a lap can earn, as race_rules counts them (kept free of SFML here, for the fuzzer).
inline constexpr std::uint32_t maxGhostPoints = 100000;
inline constexpr std::uintmax_t maxGhostFileBytes = 16u * 1024u * 1024u;
// A day: any lap time beyond it is not one the game can have recorded.
inline constexpr std::uint32_t maxGhostLapMs = 86400000;
// Far beyond the circuit in every direction.
inline constexpr float maxGhostCoordinate = 1.0e6f;

// Where the car stood in one racing frame: milliseconds into its lap, world position, and the
// glyph's rotation in degrees, 0 to 360.
struct GhostSample {
    std::uint32_t lapMs = 0;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
};

// A quadrant mark of the lap, at its time into the lap.
struct GhostMark {
    std::int32_t quadrant = 0;
    std::uint32_t lapMs = 0;
};

// One lap as driven: its points and time, its quadrant marks from the lap's start to the mark that
// completed it, and its path. The circuit is the fingerprint of the picture it was driven on.
struct Ghost {
    std::string circuit;
    std::uint32_t points = 0;
    std::uint32_t lapMs = 0;
    std::vector<GhostMark> marks;
    std::vector<GhostSample> path;
};

// One more frame of the lap in progress; past maxGhostSamples the lap keeps what it has.
void recordGhostSample(Ghost& lap, const GhostSample& sample);

// Where the ghost stands at a time into its lap, interpolated between the samples around it (the
// rotation the shorter way round); nothing once its lap is over or when it has no path.
[[nodiscard]] std::optional<GhostSample> ghostPoseAt(const std::vector<GhostSample>& path, std::uint32_t lapMs);

// The race's lap that the end-of-race update offers to the table (the most points, the first of
// equals); nothing for a race without recorded laps.
[[nodiscard]] std::optional<Ghost> bestRecordedLap(const std::vector<Ghost>& laps);

// A lap replaces the stored ghost when it has more points, or when there is none.
[[nodiscard]] bool becomesGhost(const Ghost& lap, const std::optional<Ghost>& stored);

// The file's text: the format line, then "circuit HEX", "points N", "time MS", "marks COUNT" and a
// "QUADRANT MS" line each, "path COUNT" and a "MS X Y ROTATION" line each; every line ends with a
// line feed, numbers are plain decimals.
[[nodiscard]] std::string ghostText(const Ghost& ghost);

// The ghost in the text, or nothing with the reason, when anything in it is not as ghostText
// writes it or out of range: another version, a count that does not match, a time that runs
// backwards or past the lap, a number that is not finite, a text cut short or with more after it.
[[nodiscard]] std::optional<Ghost> parseGhost(std::string_view text, std::string& problem);

// What a ghost file held, read through readFileGuarded. `present` is false when there is no file at
// all; with `problem` set the file is there but unusable (damaged, too large, not a regular file,
// unreadable, or made on another circuit), and so it is kept before a new ghost replaces it.
struct GhostReading {
    bool present = false;
    std::optional<Ghost> ghost;
    std::string problem;
};
// A ghost saved under the circuit's `olderTag`, when one is given, is the circuit's too.
[[nodiscard]] GhostReading readGhostFile(const std::string& path, const std::string& circuit,
                                         const std::string& olderTag = "");

// The end-of-race write, by storeFileWhole as the score file's: a file that could not be used is
// kept first, and when it cannot be kept the ghost is not saved over it; nothing is saved over what
// is not a regular file. One line on `messages` names the kept copy, one says why the ghost was not
// saved. Not saved, with the reason, when the ghost was not saved.
StoreOutcome storeGhost(const std::string& path, const Ghost& ghost, bool keepFileFirst, std::ostream& messages);

} // namespace tolvenkix
