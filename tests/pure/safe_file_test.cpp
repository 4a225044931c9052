// What can stand at a file's name, read through the one guard and stored through the one policy:
// nothing is ever waited on, and nothing but a regular file is ever read or replaced.

#include "safe_file.hpp"

#include "ghost.hpp"
#include "high_scores.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tolvenkix::FileRefusal;
using tolvenkix::GuardedRead;
using tolvenkix::readFileGuarded;
using tolvenkix::testing::namesIn;
using tolvenkix::testing::TemporaryFolder;
using tolvenkix::testing::writeFile;

// Small enough that a file of exactly the bound and one a byte longer are both quickly made.
constexpr std::uintmax_t bound = 16;

// Asks about the name itself without following a link, so a link put in the FIFO's place would not
// pass for it.
bool isFifo(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(GuardedRead, ReadsOnlyARegularFileWithinItsBoundAndSaysWhyNot)
{
    struct Case {
        const char* name;
        // Puts the thing to be read at the path. It returns nothing because a failing ASSERT
        // leaves its function with a bare return; that ends only this step, not the test.
        std::function<void(const fs::path&)> make;
        std::uintmax_t maxBytes;
        FileRefusal refusal;
        // Stays empty on every refusal, even where the reading had begun before the bound was
        // passed.
        std::string bytes;
        std::string reason;
    };
    const std::string full(bound, '7');
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after 6 of the 8 bytes. The line ending and the zero have to come back unchanged.
    const std::string binary("12\r\nab\0c", 8);
    const Case cases[] = {
        {"regular file", [&](const fs::path& at) { writeFile(at, binary); }, bound, FileRefusal::none, binary, ""},
        {"empty file", [](const fs::path& at) { writeFile(at, ""); }, bound, FileRefusal::none, "", ""},
        {"exactly the bound", [&](const fs::path& at) { writeFile(at, full); }, bound, FileRefusal::none, full, ""},
        {"a byte past the bound", [&](const fs::path& at) { writeFile(at, full + "7"); }, bound, FileRefusal::tooLarge,
         "", "the file is larger than 16 bytes"},
        // Its size says 0; what it holds is found past the bound while it is read.
        {"more than its size says", [](const fs::path& at) { fs::create_symlink("/proc/self/status", at); }, 64,
         FileRefusal::tooLarge, "", "the file is larger than 64 bytes"},
        {"FIFO without a writer", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, bound,
         FileRefusal::notRegular, "", "not a regular file"},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }, bound, FileRefusal::notRegular, "",
         "not a regular file"},
        {"device behind a link", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, bound,
         FileRefusal::notRegular, "", "not a regular file"},
        {"dangling link", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "gone", at); }, bound,
         FileRefusal::missing, "", "there is no such file"},
        {"nothing there", [](const fs::path&) {}, bound, FileRefusal::missing, "", "there is no such file"},
        {"link to itself", [](const fs::path& at) { fs::create_symlink(at, at); }, bound, FileRefusal::unreadable, "",
         "it cannot be read: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the name is free for whatever is made there.
        const TemporaryFolder folder;
        const fs::path path = folder.path() / "file.txt";
        c.make(path);
        const GuardedRead read = readFileGuarded(path.string(), c.maxBytes);
        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.reason, c.reason);
    }
}

// A FIFO with a reader would take a write; it must be left as it is all the same.
TEST(StoreFile, NeverWritesOverAFifoAndSaysItWasNotReadOrSaved)
{
    struct Case {
        const char* name;
        // Gives both stores one shape: the path, whether to keep first what is there, and where
        // messages go.
        std::function<tolvenkix::StoreOutcome(const std::string&, bool, std::ostream&)> store;
        std::string what;
    };
    const Case cases[] = {
        {"scores",
         [](const std::string& path, bool keep, std::ostream& out) {
             return tolvenkix::storeHighScores(path, {300, 200}, keep, out);
         },
         "high scores"},
        {"ghost",
         [](const std::string& path, bool keep, std::ostream& out) {
             // An empty ghost is enough, as the refusal depends on what stands at the path and not
             // on what is to be saved.
             return tolvenkix::storeGhost(path, tolvenkix::Ghost(), keep, out);
         },
         "ghost"},
    };
    for (const Case& c : cases) {
        // Both ways of storing have to refuse alike, as keeping a copy first would also mean
        // touching the FIFO.
        for (const bool keepFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keepFirst ? ", kept first" : ""));
            const TemporaryFolder folder;
            const fs::path path = folder.path() / "file.txt";
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            // Opened without blocking, since there is no writer to wait for. With this reader in
            // place a writer could open the FIFO and its bytes would arrive here, so a wrong write
            // is seen instead of failing unnoticed.
            const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);

            std::ostringstream messages;
            const tolvenkix::StoreOutcome outcome = c.store(path.string(), keepFirst, messages);
            EXPECT_FALSE(outcome.saved);
            EXPECT_EQ(outcome.reason, "not a regular file");

            char byte = 0;
            // Gives 0 when no writer has the FIFO open and -1 when one has but sent nothing; 1
            // would mean that a byte came through.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
            ::close(reader);
            EXPECT_TRUE(isFifo(path));
            // Neither a temporary file nor a kept copy may be left beside the FIFO.
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"file.txt"});
            // The whole stream is compared, so the message has to come exactly once and with
            // nothing else.
            EXPECT_EQ(messages.str(), "tolvenkix: " + c.what + " not read from or saved to " + path.string() +
                                          ": not a regular file\n");
        }
    }
}

} // namespace
