// One game's end-of-race update of the high-score file, built from the same pieces as the game's:
// lock, read, offer the best lap, keep a damaged file, save. Waits until its standard input is
// closed, so that a test can start many at one moment.
// Usage: score_update_helper PATH BEST_LAP. Exit status 0 saved, 1 not saved, 2 bad use.

#include "high_scores.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: score_update_helper PATH BEST_LAP\n";
        return 2;
    }
    const std::string path = argv[1];
    const auto bestLap = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));

    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }

    const tolvenkix::HighScoreLock lock(path);
    if (!lock.held())
        std::cerr << "score_update_helper: went on without the lock\n";
    const tolvenkix::HighScoreReading reading = tolvenkix::readHighScoreFile(path);
    const std::vector<std::int32_t> table = tolvenkix::offerBestLap(reading.table, bestLap);
    return tolvenkix::storeHighScores(path, table, !reading.readToEnd, std::cerr) ? 0 : 1;
}
