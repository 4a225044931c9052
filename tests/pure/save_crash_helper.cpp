// Saves the new and the old table in turn, for ever, so that a test can kill it in mid-save.
// Usage: save_crash_helper PATH. Writes one byte to stdout once its first save is done.

#include "high_scores.hpp"
#include "save_crash_tables.hpp"

#include <cstdio>
#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: save_crash_helper PATH\n", stderr);
        return 2;
    }
    const std::vector<std::int32_t>* tables[] = {&tolvenkix::testing::saveCrashNewTable,
                                                 &tolvenkix::testing::saveCrashOldTable};
    for (unsigned long round = 0;; ++round) {
        // A failed save says why on stderr.
        if (!tolvenkix::storeHighScores(argv[1], *tables[round % 2], false, std::cerr))
            return 1;
        if (round == 0 && ::write(STDOUT_FILENO, "s", 1) != 1)
            return 1;
    }
}
