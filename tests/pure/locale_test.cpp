// The numbers the game writes, reads and shows are the same whatever the process's global locale:
// here one with a decimal comma and digits grouped in threes, built in place so that no installed
// locale is needed.

#include "driving.hpp"
#include "ghost.hpp"
#include "high_scores.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

namespace {

using tolvenkix::testing::readFile;
using tolvenkix::testing::TemporaryFolder;
using Table = tolvenkix::testing::ScoreTable;

// Formatted stream input and output consult this facet for numbers, so replacing it changes how
// plain << and >> treat them.
class CommaAndGroups : public std::numpunct<char> {
protected:
    [[nodiscard]] char do_decimal_point() const override { return ','; }
    [[nodiscard]] char do_thousands_sep() const override { return '.'; }
    // The character's value is the group size, so this is the number 3 and not the digit '3'. The
    // last size repeats: 1234567 becomes 1.234.567.
    [[nodiscard]] std::string do_grouping() const override { return "\3"; }
};

class GroupingGlobalLocale : public ::testing::Test {
protected:
    // Setting the global locale returns the one it replaces, so installing and remembering take
    // one step. The new locale owns the facet by reference count, hence no delete.
    GroupingGlobalLocale() : previous(std::locale::global(std::locale(std::locale::classic(), new CommaAndGroups))) {}
    // Restores the locale even when an ASSERT leaves the test body early, so later tests in the
    // process are not affected.
    ~GroupingGlobalLocale() override { std::locale::global(previous); }

    std::locale previous;
};

TEST_F(GroupingGlobalLocale, LeavesScoresGhostsAndThePenaltyReadingAsInTheClassicLocale)
{
    // A stream takes the global locale when it is constructed, so this one shows that the
    // fixture's locale is active. Without this check the expectations below could pass under the
    // classic locale and prove nothing.
    std::ostringstream probe;
    probe << 99120 << ' ' << 1.5;
    ASSERT_EQ(probe.str(), "99.120 1,5") << "the locale is not in force";

    const Table table{99120, 1500, -2500, 7};
    const std::string written = "99120\n1500\n-2500\n7\n";
    std::ostringstream lines;
    EXPECT_TRUE(tolvenkix::writeHighScoreLines(lines, table));
    EXPECT_EQ(lines.str(), written);

    const TemporaryFolder folder;
    const std::string file = (folder.path() / tolvenkix::highScoreFileName).string();
    std::ostringstream messages;
    EXPECT_TRUE(tolvenkix::storeHighScores(file, table, false, messages));
    EXPECT_EQ(readFile(file), written);
    const tolvenkix::HighScoreReading reading = tolvenkix::readHighScoreFile(file);
    EXPECT_EQ(reading.table, table);
    EXPECT_TRUE(reading.readToEnd);

    // Grouped, "1.500" would read as one entry; a decimal comma would end no number.
    std::istringstream grouped("1.500\n");
    EXPECT_EQ(tolvenkix::readHighScores(grouped), Table{1});
    std::istringstream comma("3,5\n");
    EXPECT_EQ(tolvenkix::readHighScores(comma), Table{3});

    EXPECT_EQ(tolvenkix::penaltyReading(1.07f), "x1.07");
    // A stream left in the global locale would write this value as 1.234,50.
    EXPECT_EQ(tolvenkix::penaltyReading(1234.5f), "x1234.50");

    tolvenkix::Ghost ghost;
    ghost.circuit = "00ff";
    ghost.points = 12345;
    ghost.lapMs = 65000;
    ghost.marks = {{1, 0}, {2, 65000}};
    // The second point has numbers that grouping or a decimal comma would alter: 65000, 1200.75
    // and 1500.
    ghost.path = {{0, 1000.5f, 80.25f, 180.0f}, {65000, 1200.75f, 1500.0f, 359.5f}};
    const std::string text = tolvenkix::ghostText(ghost);
    EXPECT_NE(text.find("\n65000 1200.75 1500 359.5\n"), std::string::npos) << text;
    std::string problem;
    const std::optional<tolvenkix::Ghost> parsed = tolvenkix::parseGhost(text, problem);
    ASSERT_TRUE(parsed) << problem;
    // Comparing the text written again covers every field the text carries, without comparing the
    // ghosts member by member.
    EXPECT_EQ(tolvenkix::ghostText(*parsed), text);
}

} // namespace
