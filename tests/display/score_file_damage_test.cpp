// A score file the game cannot read to its end is kept byte for byte before the table replaces
// it, and never replaced when no whole copy can be made; a save that fails is told in one line.

#include "game.hpp"
#include "high_scores.hpp"
#include "media.hpp"

#include "files.hpp"
#include "processes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;
using Table = ScoreTable;
using Laps = std::array<std::uint32_t, 3>;

// The constants below are built from this one, and within a source file initialisation follows the
// order of definition, so it has to stay first.
const std::string scores = tolvenkix::highScoreFileName;
const std::string keptCopy = scores + ".corrupt";
// Complete listings of the folder: a temporary file left behind fails the comparison just as a
// missing file does.
const std::set<std::string> assetsAndScores{tolvenkix::fontFile, tolvenkix::musicFile, scores};
const std::set<std::string> assetsScoresAndCopy{tolvenkix::fontFile, tolvenkix::musicFile, scores, keptCopy};

// Root writes where the modes forbid it; with CAP_DAC_OVERRIDE out of force, this thread is held
// to them as a player is. Put back at the end of the scope.
class ModesBindRoot {
public:
    ModesBindRoot()
    {
        // An ordinary user is bound by the modes already, so nothing is changed and nothing has to
        // be put back.
        if (::geteuid() != 0) {
            applied = true;
            return;
        }
        if (::syscall(SYS_capget, &header, saved.data()) != 0)
            return;
        // Works on a copy, so that saved keeps the state the destructor puts back.
        std::array<__user_cap_data_struct, 2> lowered = saved;
        // Clears the effective bit alone. The capability stays permitted, which is what lets the
        // destructor raise it again.
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        applied = ::syscall(SYS_capset, &header, lowered.data()) == 0;
        // Set only when the capabilities were really lowered, so the destructor does not write
        // back a state that was never read.
        restore = applied;
    }
    ~ModesBindRoot()
    {
        if (restore)
            ::syscall(SYS_capset, &header, saved.data());
    }
    // A copy would put the capabilities back when it was destroyed, while the first object still
    // counts on them being lowered.
    ModesBindRoot(const ModesBindRoot&) = delete;
    ModesBindRoot& operator=(const ModesBindRoot&) = delete;

    // False when the modes could not be made to bind; the test then has to skip, as its save might
    // succeed.
    bool applied = false;

private:
    // Version 3 of the interface passes the capability bits in two structures, hence the arrays of
    // two. Process id 0 stands for the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> saved{};
    bool restore = false;
};

// A real game in a folder of its own, ending a three-lap race.
class ScoreFile : public ::testing::Test {
protected:
    // Returns what the game wrote to the standard error stream.
    static std::string finish(Game& game, const Laps& laps)
    {
        // Capturing has to start before the race is ended, because the messages are written during
        // displayEndGame.
        const CapturedErrors errors;
        game.lapScores.assign(laps.begin(), laps.end());
        game.displayEndGame();
        return errors.text();
    }

    // The order of declaration matters: the folder must exist before the game is built in it, and
    // it outlives the game.
    TestFolder folder;
    fs::path file = folder.path() / scores;
    Game game;
};

struct FileAtRaceEnd {
    const char* name;
    std::string before;
    // The three laps in any order. The best one alone joins the table: {100, 42000, 5} adds 42000.
    Laps laps;
    // The table in descending order, used both for the game's memory and for the text of the saved
    // file.
    Table expected;
    // True when reading stopped before the end of the file, in which case a copy and one message
    // are expected.
    bool damaged;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// raw bytes of the structure.
void PrintTo(const FileAtRaceEnd& file, std::ostream* out)
{
    *out << file.name;
}

class ScoreFileAtRaceEnd : public ScoreFile, public ::testing::WithParamInterface<FileAtRaceEnd> {};

TEST_P(ScoreFileAtRaceEnd, IsReplacedByTheTableAndKeptFirstWhenNotReadToItsEnd)
{
    const FileAtRaceEnd& c = GetParam();
    // The game was built before this file is written, so the expected table can only come from
    // reading the file when the race ends.
    writeFile(file, c.before);

    const std::string errors = finish(game, c.laps);

    EXPECT_EQ(game.highScores, c.expected);
    EXPECT_EQ(readFile(file), tableText(c.expected));
    if (c.damaged) {
        EXPECT_EQ(namesIn(folder.path()), assetsScoresAndCopy);
        // The copy holds the whole former file, including numbers behind the damage that did not
        // reach the table.
        EXPECT_EQ(readFile(folder.path() / keptCopy), c.before);
        EXPECT_EQ(errors,
                  "tolvenkix: high_scores.txt was not read to its end; it is kept as high_scores.txt.corrupt\n");
    } else {
        EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
        EXPECT_EQ(errors, "");
    }
}

const std::string tenSorted = "1000\n900\n800\n700\n600\n500\n400\n300\n200\n100\n";
// The written form padded with blanks to the score file's bound, and one byte past it.
const std::string tenAtTheBound = tenSorted + std::string(tolvenkix::maxHighScoreFileBytes - tenSorted.size(), ' ');

// Numbers before the first unreadable word still count: "900 12345abc 800" yields 900 and 12345,
// and 800 is left to the copy. 2147483648 is one more than a signed 32-bit number holds, so it
// stops the reading too. With ten or more entries the best lap pushes out the lowest: twelve
// entries and a lap of 150 stay twelve, without the 100. An empty file is not damaged. A file one
// byte past the bound gives no numbers at all, so the table is just {650}.
INSTANTIATE_TEST_SUITE_P(
    Files, ScoreFileAtRaceEnd,
    ::testing::Values(
        FileAtRaceEnd{"WordAmongNumbers", "50000 45000 abc 40000 35000", {100, 42000, 5}, {50000, 45000, 42000}, true},
        FileAtRaceEnd{"TooLargeFor32Bits", "60000 99999999999 50000", {10, 30, 20}, {60000, 30}, true},
        FileAtRaceEnd{"TooLargeLast", "700\n2147483648\n", {10, 30, 20}, {700, 30}, true},
        FileAtRaceEnd{"DigitsRunIntoLetters", "900\n12345abc\n800\n", {10, 30, 20}, {12345, 900, 30}, true},
        FileAtRaceEnd{"BinaryBytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), {7, 9, 8}, {9}, true},
        FileAtRaceEnd{"SignAlone", "500\n-\n", {1, 2, 3}, {500, 3}, true},
        FileAtRaceEnd{
            "WrittenForm", tenSorted, {10, 650, 20}, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}, false},
        FileAtRaceEnd{"Empty", "", {300, 500, 400}, {500}, false},
        FileAtRaceEnd{"LooseWhiteSpaceAndCarriageReturns",
                      "\r\n 800\t700\r\n\r\n600 500\r\n\f\v 400 \r\n\t",
                      {450, 1, 2},
                      {800, 700, 600, 500, 450, 400},
                      false},
        FileAtRaceEnd{"MoreThanTen",
                      "1200\n1100\n" + tenSorted,
                      {150, 1, 2},
                      {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 150},
                      false},
        FileAtRaceEnd{"NegativeAndUnsorted", "-5\n20\n+7\n", {0, 0, 0}, {20, 7, 0, -5}, false},
        FileAtRaceEnd{
            "AtItsBound", tenAtTheBound, {10, 650, 20}, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}, false},
        FileAtRaceEnd{"PastItsBound", tenAtTheBound + "\n", {10, 650, 20}, {650}, true}),
    [](const ::testing::TestParamInfo<FileAtRaceEnd>& file) { return std::string(file.param.name); });

TEST_F(ScoreFile, ASecondDamagedFileLaterKeepsItsOwnCopyBesideTheFirst)
{
    const std::string firstDamage = "900\n800 oops\n";
    writeFile(file, firstDamage);
    finish(game, {100, 200, 300});

    // The table the first race left, 900, 800 and 300, with unreadable bytes added at the end. All
    // three numbers therefore survive, and the new best lap of 400 goes between them.
    const std::string secondDamage = "900\n800\n300\n\xef\xbb\xbf";
    writeFile(file, secondDamage);
    // The fixture's game has already ended its race, so the second race needs a game of its own.
    Game nextRun;
    const std::string errors = finish(nextRun, {50, 400, 60});

    EXPECT_EQ(readFile(file), "900\n800\n400\n300\n");
    EXPECT_EQ(readFile(folder.path() / keptCopy), firstDamage);
    // The name of the first copy is taken, so the second gets a number; overwriting would lose the
    // earlier file.
    EXPECT_EQ(readFile(folder.path() / (keptCopy + ".2")), secondDamage);
    EXPECT_EQ(errors, "tolvenkix: high_scores.txt was not read to its end; it is kept as high_scores.txt.corrupt.2\n");
}

// One way for the save to fail: a folder standing at the file's name, or else a read-only file.
// The reason is the system's error text, expected at the end of the message.
struct SaveFailure {
    const char* name;
    bool folderAtPath;
    std::string reason;
};

void PrintTo(const SaveFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class ScoreFileSaveFailure : public ScoreFile, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(ScoreFileSaveFailure, IsToldInOneLineWhileTheEndScreenShowsTheTable)
{
    const SaveFailure& failure = GetParam();
    if (failure.folderAtPath) {
        ASSERT_TRUE(fs::create_directory(file));
    } else {
        writeFile(file, "900\n800\n");
        // Takes write permission from the file and leaves the folder's mode alone, so it is the
        // file's own mode that has to stop the save.
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    }
    // Comes after the set-up and before the race ends, and stays in force until the test returns,
    // so the checks run under it too.
    const ModesBindRoot modes;
    if (!modes.applied)
        GTEST_SKIP() << "CAP_DAC_OVERRIDE cannot be put out of force here";

    const std::string errors = finish(game, {100, 300, 200});

    EXPECT_EQ(errors, "tolvenkix: high scores not saved to high_scores.txt: " + failure.reason + "\n");
    // The table is updated in memory although it could not be saved. The read-only file still
    // gives its 900 and 800, while a folder gives no numbers.
    EXPECT_EQ(game.highScores, (failure.folderAtPath ? Table{300} : Table{900, 800, 300}));
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
    if (failure.folderAtPath)
        EXPECT_TRUE(fs::is_empty(file));
    else
        EXPECT_EQ(readFile(file), "900\n800\n");
}

INSTANTIATE_TEST_SUITE_P(Failures, ScoreFileSaveFailure,
                         ::testing::Values(SaveFailure{"FolderAtPath", true, "Is a directory"},
                                           SaveFailure{"ReadOnlyFile", false, "Permission denied"}),
                         [](const ::testing::TestParamInfo<SaveFailure>& failure) {
                             return std::string(failure.param.name);
                         });

// Neither waited on when read nor replaced when written: one line says so, and the end screen
// still shows the race's best lap.
TEST_F(ScoreFile, AFifoAtItsNameIsLeftAsItWas)
{
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a game that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);

    const std::string errors = finish(game, {100, 300, 200});

    EXPECT_EQ(errors, "tolvenkix: high scores not read from or saved to high_scores.txt: not a regular file\n");
    EXPECT_EQ(game.highScores, Table{300});
    EXPECT_EQ(namesIn(folder.path()), assetsAndScores);
    struct stat info {};
    // lstat looks at the name itself and does not follow a link, so the check sees what really
    // stands there.
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The game's write step in a child process under a full disk or as an unprivileged user, so both
// are real even when the tests run as root.
struct Restriction {
    const char* name;
    // The first value runs the child as an unprivileged user, the second is an optional limit on
    // file size in bytes.
    ChildLimits limits;
    std::string reason;
};

void PrintTo(const Restriction& restriction, std::ostream* out)
{
    *out << restriction.name;
}

// Does without a Game: the write step is called directly, so that only this step runs under the
// restriction.
class KeptCopyFailure : public ::testing::TestWithParam<Restriction> {
protected:
    ChildFolder box;
    fs::path path = box.path() / scores;
};

TEST_P(KeptCopyFailure, LeavesTheDamagedFileUntouchedAndWritesNothing)
{
    const Restriction& restriction = GetParam();
    // These are 23 bytes, so under the limit of 8 a copy can be started but not completed.
    const std::string damaged = "3000\n2000\nabc\n1000\n500\n";
    writeFile(path, damaged);
    if (restriction.limits.unprivileged) {
        ChildFolder::giveToChild(box.path());
        // Without write permission on the folder no new name can be created in it, not even by its
        // owner, so the copy fails at its first step.
        ASSERT_EQ(::chmod(box.path().c_str(), 0555), 0);
    }
    // Taken before the child runs, so that a partial copy left behind would show up as an extra
    // name.
    const std::set<std::string> namesBefore = namesIn(box.path());

    // The child exits 0 when it reported the table saved, 1 when not; its messages are its output.
    const std::optional<LimitedRun> run = runLimited(restriction.limits, [&](std::string& output) {
        std::ostringstream lines;
        // The true tells the write step that the file was not read to its end, so it must keep a
        // copy before it may replace anything.
        const bool stored = tolvenkix::storeHighScores(path.string(), {4000, 3000, 2000}, true, lines).saved;
        // The child has its own memory, so the messages reach the test only through the output
        // that is handed back.
        output = lines.str();
        return stored ? 0 : 1;
    });
    if (!run)
        GTEST_SKIP() << "the child could not be restricted";
    const std::string& messages = run->output;

    EXPECT_EQ(run->exitCode, 1);
    // The new table was ready to be written, but without a whole copy the old file has to stay,
    // byte for byte.
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_EQ(namesIn(box.path()), namesBefore);
    EXPECT_EQ(messages, "tolvenkix: high scores not saved to " + path.string() +
                            ": it was not read to its end and no copy of it could be kept: " + restriction.reason +
                            "\n");
}

// A limit of 8 bytes stands in for the full disk, which is why the expected reason speaks of file
// size and not of space.
INSTANTIATE_TEST_SUITE_P(Restrictions, KeptCopyFailure,
                         ::testing::Values(Restriction{"FullDisk", {false, rlim_t{8}}, "File too large"},
                                           Restriction{"ReadOnlyFolder", {true, std::nullopt}, "Permission denied"}),
                         [](const ::testing::TestParamInfo<Restriction>& restriction) {
                             return std::string(restriction.param.name);
                         });

} // namespace
