#pragma once

#include <string>

namespace tolvenkix {

// The end-of-race bookkeeping: whether the race's scores went into the table, and whether the score
// file was read to its end (a file that was not is kept before it is replaced). A new race starts
// with a fresh one. What the end screen awards beside the table is kept here as well.
struct RaceEnd {
    bool scoresRecorded = false;
    bool scoreFileReadToEnd = true;
    // The medal the race's best lap earned on its circuit and how far off the next one it was;
    // empty on a circuit without an author's time.
    std::string medalLine;

    // A race that is over and not yet recorded: its last lap was scored in this frame.
    [[nodiscard]] bool isDue(bool racing) const { return !racing && !scoresRecorded; }
};

} // namespace tolvenkix
