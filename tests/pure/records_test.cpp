/*
 * Checks the line shown for a circuit's record and the reading of the best score behind it. A
 * score table is read into its highest entry or a problem text, and that result, together with the
 * circuit's name and an optional author's time, makes up the record that is put into words.
 */
#include "records.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using namespace tolvenkix;
using namespace tolvenkix::testing;

TEST(RecordLine, BestAndMedalOrNoBestYetTheAuthorsTimeOrThatThereIsNoneAndWhyTheTableIsUnread)
{
    struct Case {
        CircuitRecord record;
        const char* line;
    };
    // Points count down from 100000, one for each millisecond: 58268 points are 100000 - 58268 =
    // 41732 ms, shown as 41.732 s. The author's time is in milliseconds already.
    const Case cases[] = {
        {{"Home circuit", {58268, ""}, 41000}, "Home circuit: best 41.732 s, gold; author 41.000 s"},
        {{"Home circuit", {59000, ""}, 41000}, "Home circuit: best 41.000 s, author; author 41.000 s"},
        {{"Long Oval", {10000, ""}, 41000}, "Long Oval: best 90.000 s, no medal; author 41.000 s"},
        {{"Little Box", {70000, ""}, std::nullopt}, "Little Box: best 30.000 s; no author's time"},
        // A lap of 0 points is only known to have taken 100 s or more: no bronze at 105 s for it.
        {{"Home circuit", {0, ""}, 69490}, "Home circuit: best 100.000 s, no medal; author 69.490 s"},
        {{"Little Box", {std::nullopt, ""}, std::nullopt}, "Little Box: no best yet; no author's time"},
        {{"Long Oval", {std::nullopt, "high_scores-long_oval.txt holds something that is not a score"}, 45000},
         "Long Oval: no best yet; author 45.000 s - high_scores-long_oval.txt holds something that is not a score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(recordLine(c.record), c.line);
    }
}

TEST(ReadTableBest, TheHighestEntryOrWhyTheFileIsNoTable)
{
    const TemporaryFolder folder;
    const std::string path = (folder.path() / "table.txt").string();
    struct Case {
        const char* text;
        // Empty both for an empty table and for a bad one; only the problem tells them apart. One
        // bad line costs the whole file its best, even with a good 61000 above it.
        std::optional<std::int32_t> best;
        const char* problem;
    };
    const Case cases[] = {
        {"61000\n58000\n", 61000, ""},
        // A table edited by hand out of order still has its best.
        {"58000\n61000\n", 61000, ""},
        {"", std::nullopt, ""},
        {"61000\nlap\n", std::nullopt, " holds something that is not a score"},
        {"100001\n", std::nullopt, " holds a score outside 0 to 100000"},
        {"-1\n", std::nullopt, " holds a score outside 0 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(path, c.text);
        const TableBest best = readTableBest(path);
        EXPECT_EQ(best.bestPoints, c.best);
        // The problem starts with the path, which is known only at run time, so the table holds
        // just the rest.
        EXPECT_EQ(best.problem, std::string(c.problem).empty() ? "" : path + c.problem);
    }
    // A missing file is an empty table, not a problem. The name has to be free before each next
    // kind of thing is made there.
    std::filesystem::remove(path);
    EXPECT_EQ(readTableBest(path).bestPoints, std::nullopt);
    EXPECT_EQ(readTableBest(path).problem, "");
    std::filesystem::create_directory(path);
    EXPECT_EQ(readTableBest(path).problem, path + " cannot be read: not a regular file");
    std::filesystem::remove(path);
    // Opening a FIFO that has no writer would normally wait, so the read below must refuse it
    // without waiting.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(readTableBest(path).problem, path + " cannot be read: not a regular file");
}

} // namespace
