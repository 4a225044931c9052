/*
 * Follows a score table from text to integers, through the offer of a new best lap, and back into
 * a file. Reading, writing and offering are checked on strings and vectors alone. Saving works in
 * real folders, where contents, mode bits and the set of names are compared, so that a leftover
 * temporary file shows. Failing saves run in a child process, which keeps its limits away from the
 * other tests.
 */
#include "high_scores.hpp"

#include "files.hpp"
#include "processes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tolvenkix::testing::ChildFolder;
using tolvenkix::testing::ChildLimits;
using tolvenkix::testing::LimitedRun;
using tolvenkix::testing::namesIn;
using tolvenkix::testing::readFile;
using tolvenkix::testing::runLimited;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::writeFile;
using Table = tolvenkix::testing::ScoreTable;

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// Follows links and keeps the permission bits with the set-id and sticky bits, dropping the file
// type. A failed stat gives 0, which equals none of the modes expected here.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

TEST(HighScoresReading, ReadsIntegersUntilTheFirstFailedRead)
{
    struct Case {
        const char* name;
        std::string text;
        Table expected;
    };
    // What was read before the failure stays and nothing after it counts: "12345abc" yields 12345,
    // then stops at the letter, so 800 is not reached. A number out of range needs care, because
    // the stream stores the nearest limit as it fails: without a check, 2147483648 would enter as
    // 2147483647.
    const Case cases[] = {
        {"empty", "", {}},
        {"only white space", " \n\r\n\t\n", {}},
        {"any white space, no final line feed", "\n 1 2\t3\r\n\r\n\n4\n 5", {1, 2, 3, 4, 5}},
        {"signs", "+7 -8\n-0\n", {7, -8, 0}},
        {"int32 limits", "2147483647\n-2147483648\n", {int32Max, int32Min}},
        {"trailing letters end the reading", "900\n12345abc\n800\n", {900, 12345}},
        {"a word ends the reading", "3\nx\n4\n", {3}},
        {"a fraction ends the reading", "1.5\n2\n", {1}},
        {"too large is not entered", "700\n2147483648\n600\n", {700}},
        {"too small is not entered", "-2147483649\n5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        EXPECT_EQ(tolvenkix::readHighScores(in), c.expected);
    }
}

TEST(HighScoresWriting, WritesOneSignedDecimalPerLine)
{
    std::ostringstream out;
    EXPECT_TRUE(tolvenkix::writeHighScoreLines(out, {int32Max, 100000, 0, -7, int32Min}));
    EXPECT_EQ(out.str(), "2147483647\n100000\n0\n-7\n-2147483648\n");

    // A stream without a buffer is bad from the start, so the write fails and the result has to
    // say so.
    std::ostream broken(nullptr);
    EXPECT_FALSE(tolvenkix::writeHighScoreLines(broken, {1}));
}

TEST(HighScoresOffer, EntersOnlyAShortTableOrOneWhoseLastEntryItBeats)
{
    struct Case {
        const char* name;
        Table table;
        std::int32_t bestLap;
        Table expected;
    };
    // A table of fewer than ten takes any lap, a longer one only a lap above its last entry. The
    // result is sorted from high to low, and one entry at most is dropped when more than ten
    // remain. So eleven with 4 entering become twelve and lose the 0, while eleven without it lose
    // the 1 and end at ten.
    const Case cases[] = {
        {"empty table", {}, 0, {0}},
        {"nine grow to ten, below all", {9, 8, 7, 6, 5, 4, 3, 2, 1}, -1, {9, 8, 7, 6, 5, 4, 3, 2, 1, -1}},
        {"beating the last enters at rank",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         55,
         {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}},
        // The last entry as given decides, even where it is not the lowest.
        {"unsorted, equal to the last, above the lowest",
         {5, 100, 90, 80, 70, 60, 50, 40, 30, 20},
         20,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 5}},
        {"unsorted, above the last drops the lowest",
         {100, 5, 90, 80, 70, 60, 50, 40, 30, 20},
         25,
         {100, 90, 80, 70, 60, 50, 40, 30, 25, 20}},
        {"equal values stay separate", {5, 5}, 5, {5, 5, 5}},
        {"eleven, entering, stays eleven", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, 4, {10, 9, 8, 7, 6, 5, 4, 4, 3, 2, 1}},
        {"eleven, not entering, loses one", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tolvenkix::offerBestLap(c.table, c.bestLap), c.expected);
    }
}

TEST(HighScoresSaving, ReplacesTheFileKeepingItsModeAndLeavesNoTemporaryFile)
{
    struct Case {
        const char* name;
        std::optional<mode_t> oldMode;
        mode_t expectedMode;
    };
    // A missing file gets the usual mode under the umask, not mkstemp's private one.
    const Case cases[] = {{"0600", 0600, 0600}, {"0640", 0640, 0640}, {"no file", std::nullopt, 0644}};
    // The mask belongs to the whole process, so it is fixed here for the loop and put back
    // afterwards. With 022 a new file's usual 0666 becomes 0644.
    const mode_t previousMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder(false);
        const fs::path file = folder.path() / tolvenkix::highScoreFileName;
        if (c.oldMode) {
            // The old text is longer than the new one, so a file overwritten without being cut
            // short would show its tail. The mode is set afterwards, as the mask would otherwise
            // shape it.
            writeFile(file, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
            ASSERT_EQ(::chmod(file.c_str(), *c.oldMode), 0);
        }

        std::ostringstream messages;
        EXPECT_TRUE(tolvenkix::storeHighScores(file.string(), {300, -2, -40}, false, messages));
        EXPECT_EQ(messages.str(), "");

        EXPECT_EQ(readFile(file), "300\n-2\n-40\n");
        EXPECT_EQ(modeOf(file), c.expectedMode);
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{tolvenkix::highScoreFileName});
    }
    ::umask(previousMask);
}

TEST(HighScoresSaving, ALinkedFileIsUpdatedWhereItLivesAndStaysLinked)
{
    TestFolder folder(false);
    // The target lives in a folder of its own, so the link's folder and the file's folder cannot
    // be mistaken for each other.
    const fs::path target = folder.path() / "kept" / "scores";
    fs::create_directory(target.parent_path());
    writeFile(target, "5\n");
    const fs::path link = folder.path() / tolvenkix::highScoreFileName;
    fs::create_symlink(target, link);

    std::ostringstream messages;
    EXPECT_TRUE(tolvenkix::storeHighScores(link.string(), {7, 5}, false, messages));
    EXPECT_EQ(messages.str(), "");

    // Renaming a new file onto the link's own path would put a plain file in place of the link and
    // leave the target with its old score.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "7\n5\n");
    EXPECT_EQ(namesIn(target.parent_path()), std::set<std::string>{"scores"});
}

// One way for a save to fail: what stands at the path, the mode of its folder and the limits on
// the child that tries.
struct SaveFault {
    const char* name;
    std::optional<mode_t> fileMode; // none: no file; 0: a folder stands at the path
    mode_t folderMode;
    ChildLimits limits;
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter in its
// messages.
void PrintTo(const SaveFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class HighScoresSavingFault : public ::testing::TestWithParam<SaveFault> {
protected:
    void giveToChild(const fs::path& path) const
    {
        // Root is not held back by mode bits, so the cases that rely on them run the child
        // unprivileged, and only those need the files handed over.
        if (GetParam().limits.unprivileged)
            ChildFolder::giveToChild(path);
    }

    // Declared before the path because members are initialised in this order and the path is built
    // from the folder.
    ChildFolder box;
    fs::path file = box.path() / tolvenkix::highScoreFileName;
};

TEST_P(HighScoresSavingFault, LeavesTheOldFileAsItWasAndNoTemporaryFile)
{
    const SaveFault& fault = GetParam();
    // Carriage return, blank line, trailing word and missing final line feed are all things a
    // rewrite of the table would lose, so even a save of the same scores would be noticed.
    const std::string oldText = "3000\n2000\r\n\n1000 junk";
    // An empty optional is unequal to any value, so the case without a file passes both branches
    // and creates nothing.
    if (fault.fileMode == mode_t{0}) {
        ASSERT_TRUE(fs::create_directory(file));
    } else if (fault.fileMode) {
        writeFile(file, oldText);
        ASSERT_EQ(::chmod(file.c_str(), *fault.fileMode), 0);
        giveToChild(file);
    }
    giveToChild(box.path());
    // This comes after the file is in place, since a folder of mode 0555 takes no new entries from
    // an ordinary user.
    ASSERT_EQ(::chmod(box.path().c_str(), fault.folderMode), 0);
    const std::set<std::string> namesBefore = namesIn(box.path());

    // Ten lines of ten digits and a line feed make 110 bytes, far beyond the 16 that the FullDisk
    // case allows.
    const Table table{2000000000, 1900000000, 1800000000, 1700000000, 1600000000,
                      1500000000, 1400000000, 1300000000, 1200000000, 1100000000};
    // The child exits 0 when it saved, 1 when it did not, with what it said.
    const std::optional<LimitedRun> run = runLimited(fault.limits, [&](std::string& output) {
        std::ostringstream messages;
        const bool saved = tolvenkix::storeHighScores(file.string(), table, false, messages).saved;
        output = messages.str();
        return saved ? 0 : 1;
    });
    ASSERT_TRUE(run) << "the child could not be limited";
    EXPECT_EQ(run->exitCode, 1);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. Together with the count below it asks for a single line of complaint.
    EXPECT_EQ(run->output.rfind("tolvenkix: high scores not ", 0), 0u) << run->output;
    EXPECT_EQ(std::count(run->output.begin(), run->output.end(), '\n'), 1) << run->output;

    // Equal names prove two things at once: no temporary file stayed behind, and a file that was
    // missing is still missing.
    EXPECT_EQ(namesIn(box.path()), namesBefore);
    if (fault.fileMode == mode_t{0}) {
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_TRUE(fs::is_empty(file));
    } else if (fault.fileMode) {
        EXPECT_EQ(readFile(file), oldText);
        EXPECT_EQ(modeOf(file), *fault.fileMode);
    }
}

// ReadOnlyFile differs from the folder cases: its folder is writable, so a rename would replace
// the 0444 file without regard to its mode. The refusal has to come from looking at the file
// itself.
INSTANTIATE_TEST_SUITE_P(
    Faults, HighScoresSavingFault,
    ::testing::Values(SaveFault{"FullDisk", 0644, 0700, {false, rlim_t{16}}},
                      SaveFault{"ReadOnlyFile", 0444, 0700, {true, std::nullopt}},
                      SaveFault{"ReadOnlyFolder", 0644, 0555, {true, std::nullopt}},
                      SaveFault{"ReadOnlyFolderWithoutFile", std::nullopt, 0555, {true, std::nullopt}},
                      SaveFault{"FolderAtPath", mode_t{0}, 0700, {false, std::nullopt}}),
    [](const ::testing::TestParamInfo<SaveFault>& fault) { return std::string(fault.param.name); });

} // namespace
