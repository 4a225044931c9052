// The authors' times the game's driver found: their text, the store in the cache folder, kept and
// read back, and a damaged store kept byte for byte and passed over.

#include "found_times.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tolvenkix;
using tolvenkix::testing::namesIn;
using tolvenkix::testing::readFile;
using tolvenkix::testing::TemporaryFolder;
using tolvenkix::testing::writeFile;

// The two shapes an entry can have: one with a time in milliseconds, and one whose absent time
// stands as "none" in the text. Both tags are 16 lower-case hex digits, the form the reader
// insists on.
const FoundTime loop{"0123456789abcdef", 3540, "Square Loop"};
const FoundTime dead{"fedcba9876543210", std::nullopt, "Dead End"};

TEST(FoundTimes, TheAuthorsTimeIsTheLapRoundedUpToTheNextTenMilliseconds)
{
    // 3534 goes up to 3540, while a lap already on a multiple of ten keeps its value. Adding ten
    // and cutting off the last digit would pass the first check and turn 3540 into 3550 in the
    // second.
    EXPECT_EQ(authorTimeOfLap(3534), 3540u);
    EXPECT_EQ(authorTimeOfLap(3540), 3540u);
    EXPECT_EQ(authorTimeOfLap(18972), 18980u);
}

TEST(FoundTimes, TheTextReadsBackAndAnythingElseIsNoStore)
{
    const std::string text = foundTimesText({loop, dead});
    EXPECT_EQ(text, "tolvenkix-found-times: 1\n0123456789abcdef 3540 Square Loop\nfedcba9876543210 none Dead End\n");
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(parseFoundTimes(text), (std::vector<FoundTime>{loop, dead}));
    // The header alone is a valid store of no times, which differs from the empty optional that a
    // damaged text gives.
    EXPECT_EQ(parseFoundTimes("tolvenkix-found-times: 1\n"), std::vector<FoundTime>());

    const std::string marker = "tolvenkix-found-times: 1\n";
    // Apart from the empty text, each breaks one rule: another number in the header, no final line
    // feed, a tag in capitals or of 15 digits, a leading zero, a sign, a missing or empty name, a
    // tab, a carriage return, a tag listed twice. One bad line refuses the whole text, even where
    // the lines before it are well formed.
    const std::string damaged[] = {
        "",
        "tolvenkix-found-times: 2\n",
        marker + "0123456789abcdef 3540 Square Loop",
        marker + "0123456789ABCDEF 3540 Square Loop\n",
        marker + "0123456789abcde 3540 Square Loop\n",
        marker + "0123456789abcdef 03540 Square Loop\n",
        marker + "0123456789abcdef -3540 Square Loop\n",
        marker + "0123456789abcdef 3540\n",
        marker + "0123456789abcdef 3540 \n",
        marker + "0123456789abcdef 3540 Square\tLoop\n",
        marker + "0123456789abcdef 3540 Square Loop\r\n",
        marker + "0123456789abcdef 3540 Square Loop\n0123456789abcdef 3550 Square Loop\n",
    };
    for (const std::string& bad : damaged) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseFoundTimes(bad));
    }
}

TEST(FoundTimes, EachTimeStoredIsReadBackAndANewOneReplacesItsTagsLine)
{
    const TemporaryFolder folder;
    const std::string path = folder.path().string();
    // The folder is still empty here, so a missing file reads as a store without times.
    EXPECT_EQ(readFoundTimes(path).times, std::vector<FoundTime>());
    std::ostringstream messages;
    ASSERT_TRUE(storeFoundTime(path, loop, messages));
    ASSERT_TRUE(storeFoundTime(path, dead, messages));
    FoundTime faster = loop;
    faster.authorMs = 3500;
    // The tag's old line is taken out and the new one goes to the end, so loop, dead becomes dead,
    // faster. The order tells age, which decides what is dropped when the store is full.
    ASSERT_TRUE(storeFoundTime(path, faster, messages));
    const FoundTimesReading reading = readFoundTimes(path);
    EXPECT_FALSE(reading.damaged);
    EXPECT_EQ(reading.times, (std::vector<FoundTime>{dead, faster}));
    ASSERT_NE(foundTimeOf(reading, loop.tag), nullptr);
    EXPECT_EQ(foundTimeOf(reading, loop.tag)->authorMs, 3500u);
    EXPECT_EQ(foundTimeOf(reading, "aaaaaaaaaaaaaaaa"), nullptr);
    EXPECT_EQ(messages.str(), "");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{foundTimesFileName});
}

TEST(FoundTimes, ADamagedStoreIsPassedOverAndKeptByteForByteBeforeTheNextTimeReplacesIt)
{
    const TemporaryFolder folder;
    const std::string path = folder.path().string();
    // The first entry is complete and only the last line is cut off, so using what can still be
    // read would show up as a time below.
    const std::string damaged = "tolvenkix-found-times: 1\n0123456789abcdef 3540 Square Loop\nhalf a li";
    writeFile(foundTimesPath(path), damaged);
    const FoundTimesReading reading = readFoundTimes(path);
    EXPECT_TRUE(reading.damaged);
    EXPECT_TRUE(reading.times.empty()) << "a time of a damaged store was used";

    std::ostringstream messages;
    // Damage does not stop the new time from being stored, but nothing is carried over: the new
    // store holds just this entry.
    ASSERT_TRUE(storeFoundTime(path, dead, messages));
    EXPECT_EQ(readFile(foundTimesPath(path) + ".corrupt"), damaged);
    EXPECT_EQ(readFoundTimes(path).times, std::vector<FoundTime>{dead});
    EXPECT_EQ(messages.str(), "tolvenkix: " + foundTimesPath(path) + " is not a store of found times; it is kept as " +
                                  foundTimesPath(path) + ".corrupt\n");
}

TEST(FoundTimes, PastItsBoundTheOldestTimeGoesWithItsDriversGhost)
{
    const TemporaryFolder folder;
    const std::string path = folder.path().string();
    std::vector<FoundTime> full;
    // The index padded to 16 hex digits gives distinct tags the reader accepts, such as
    // 000000000000000a for 10. The entries run from oldest to newest.
    for (std::size_t i = 0; i < maxFoundTimes; ++i) {
        std::ostringstream tag;
        tag << std::hex << std::setw(16) << std::setfill('0') << i;
        full.push_back({tag.str(), static_cast<std::uint32_t>(1000 + i), "Loop"});
    }
    writeFile(foundTimesPath(path), foundTimesText(full));
    writeFile(foundDriverGhostPath(path, full.front().tag), "a ghost");
    std::ostringstream messages;
    ASSERT_TRUE(storeFoundTime(path, loop, messages));
    // One entry leaves at the front and one joins at the end, so the store stays at exactly
    // maxFoundTimes.
    std::vector<FoundTime> kept(full.begin() + 1, full.end());
    kept.push_back(loop);
    EXPECT_EQ(readFoundTimes(path).times, kept);
    EXPECT_FALSE(std::filesystem::exists(foundDriverGhostPath(path, full.front().tag)));
}

TEST(FoundTimes, TheCacheFolderIsTheVariablesOrTheWorkingFolder)
{
    // A null pointer is how getenv reports an unset variable, and it counts the same as an empty
    // one. The paths built from an empty folder must then have no leading slash, or they would
    // point to the root folder.
    EXPECT_EQ(cacheFolderFrom("/home/a/.cache/tolvenkix"), "/home/a/.cache/tolvenkix");
    EXPECT_EQ(cacheFolderFrom(""), "");
    EXPECT_EQ(cacheFolderFrom(nullptr), "");
    EXPECT_EQ(foundTimesPath(""), "found_times.txt");
    EXPECT_EQ(foundDriverGhostPath("/c", "0123456789abcdef"), "/c/driver-ghost-0123456789abcdef.txt");
}

} // namespace
