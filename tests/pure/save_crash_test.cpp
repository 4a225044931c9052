// A process killed at random moments while it saves the high-score table: the file it leaves is
// always whole, holding the old table or the new one, whatever stray temporary file the kill left.

#include "high_scores.hpp"
#include "save_crash_tables.hpp"
#include "files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tolvenkix::testing::readFile;
using tolvenkix::testing::tableText;
using tolvenkix::testing::TestFolder;

constexpr int rounds = 250;
constexpr unsigned seed = 20251220;
// Long enough to cover several saves, each a few file-system calls and two fsyncs.
constexpr int longestPauseMicroseconds = 4000;

// Starts the helper saving into `file` and returns once its first save is done; -1 when it failed.
pid_t startSaving(const fs::path& file)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::execl(TOLVENKIX_SAVE_CRASH_HELPER, TOLVENKIX_SAVE_CRASH_HELPER, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    ssize_t got = 0;
    do
        got = ::read(ready[0], &byte, 1);
    while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    if (child > 0 && got != 1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Removes the temporary files a killed save leaves beside the real one; returns how many there were.
int removeStrayTemporaries(const fs::path& folder)
{
    const std::string prefix = std::string(tolvenkix::highScoreFileName) + ".";
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            fs::remove(entry.path());
            ++removed;
        }
    return removed;
}

TEST(SaveCrash, KillInMidSaveLeavesTheOldOrTheNewTableWhole)
{
    const TestFolder folder(false);
    const fs::path file = folder.path() / tolvenkix::highScoreFileName;
    const std::string oldText = tableText(tolvenkix::testing::saveCrashOldTable);
    const std::string newText = tableText(tolvenkix::testing::saveCrashNewTable);
    ASSERT_NE(oldText.size(), newText.size());
    tolvenkix::testing::writeFile(file, oldText);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, longestPauseMicroseconds);
    int oldSeen = 0;
    int newSeen = 0;
    int strays = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t saver = startSaving(file);
        ASSERT_GT(saver, 0) << "round " << round << ": the helper did not get through its first save";
        ::usleep(static_cast<useconds_t>(pause(random)));
        ASSERT_EQ(::kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the helper ended by itself, status " << status;

        const std::string text = readFile(file);
        ASSERT_TRUE(text == oldText || text == newText)
            << "round " << round << ": the file is neither table, " << text.size() << " bytes:\n"
            << text;
        ++(text == oldText ? oldSeen : newSeen);
        strays += removeStrayTemporaries(folder.path());
    }
    std::cout << rounds << " kills: old table left " << oldSeen << " times, new table " << newSeen << " times; "
              << strays << " stray temporary files removed\n";
}

} // namespace
