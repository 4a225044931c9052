// The installed game as a player meets it: `cmake --install` into a temporary prefix, the launcher
// started from another folder on a private Xvfb display, its data folder under a temporary XDG_DATA_HOME.

#include "running_game.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvenkix::testing::ExitStatus;
using tolvenkix::testing::GameProcess;
using tolvenkix::testing::readFile;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::writeFile;
using tolvenkix::testing::X11Session;

// Tests what the launcher does between being started and the game running: choosing a data folder,
// linking the installed assets into it, keeping what the player put there, and refusing to start
// when something is missing. The fixture saves the environment at construction, makes a new
// installation and points the variables at temporary folders, then puts the variables back at the
// end. Test bodies prepare the data folder or change a variable first and start the launcher
// afterwards, as it reads both at its start. They judge it by its links, its entry in /proc, its
// output and its exit status. Cases that differ only in their input are run as parameterized
// tests.
constexpr auto startTimeout = 30s;
// Also bounds the runs that are meant to end by themselves: a game that was wrongly started there
// shows up as a missing status after this time.
constexpr auto exitTimeout = 15s;
const char* const assetNames[] = {"cascaydia.otf", "background_music.wav"};
// These lists are compared by name and by count with what the launcher links, so a circuit or
// ghost added to the installation has to be added here too.
const char* const shippedCircuits[] = {"hairpin_valley.txt", "long_oval.txt"};
const char* const shippedDriverGhosts[] = {"ghost-hairpin_valley.txt", "ghost-long_oval.txt", "ghost.txt"};
// Compared byte for byte after a run, so any rewriting of the file shows.
const char* const someScores = "99120\n98007\n12\n";

// No value removes the variable, while an empty string leaves it set but empty. The data folder
// tests need both states, as a program can tell them apart.
void setVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// Copies the text at once, since a later setenv or unsetenv may invalidate the pointer that getenv
// returns. An unset variable gives nullopt, which setVariable turns back into unset.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// What a folder holds: each name with its link target, or "" for anything that is not a link.
std::map<std::string, std::string> listing(const fs::path& folder)
{
    // Being sorted by name, two listings compare equal whatever order the directory iterator gave.
    std::map<std::string, std::string> entries;
    // is_symlink and read_symlink look at the link itself, so a link whose target is gone is
    // listed like any other. A folder that does not exist makes the iterator throw.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        entries[entry.path().filename().string()] =
            entry.is_symlink() ? fs::read_symlink(entry.path()).string() : std::string();
    return entries;
}

// A fresh prefix with the build tree installed into it, a data home and a separate folder to start from.
class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data home is deliberately not made here: only its path is set below, and the
        // launcher has to create what it needs.
        fs::create_directories(elsewhere);
        fs::create_directories(folder.path() / "home");
        // The single quotes keep paths with spaces whole in the shell. The output goes to a log
        // that is shown only if the install fails.
        const std::string command = std::string("'") + TOLVENKIX_CMAKE_COMMAND + "' --install '" + TOLVENKIX_BUILD_DIR +
                                    "' --prefix '" + prefix.string() + "' >'" +
                                    (folder.path() / "install.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(folder.path() / "install.log");
        // Set after the install, so that cmake still runs with the caller's own environment.
        setVariable("XDG_DATA_HOME", dataHome.string());
        setVariable("HOME", (folder.path() / "home").string());
        // With these two unset, whatever falls back to HOME lands in the temporary home and not in
        // that of the person running the tests.
        setVariable("XDG_CONFIG_HOME", std::nullopt);
        setVariable("XDG_CACHE_HOME", std::nullopt);
    }

    // Runs even after a fatal failure in SetUp, so the variables are restored then as well. One
    // that was unset before is unset again.
    void TearDown() override
    {
        setVariable("XDG_DATA_HOME", savedDataHome);
        setVariable("HOME", savedHome);
        setVariable("XDG_CONFIG_HOME", savedConfigHome);
        setVariable("XDG_CACHE_HOME", savedCacheHome);
    }

    // Starts the launcher, checks that its process became the installed game running in the data
    // folder, closes the window as a user does and expects a clean exit.
    void playAndClose(const fs::path& program, const fs::path& expectedDataFolder, const fs::path& expectedPrefix)
    {
        // Declared before the game, so the display is there when the launcher starts and is
        // destroyed only after the game object.
        X11Session x11;
        GameProcess game(elsewhere, {}, program);
        const auto window = x11.waitForWindow("TOLVENKIX", startTimeout);
        // A failed ASSERT leaves only this function, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(window.has_value()) << "no game window; stderr: " << game.stderrText();
        const fs::path proc = fs::path("/proc") / std::to_string(game.pid());
        // The pid is the one the launcher was started with, so finding the game's executable
        // behind it proves that the launcher replaced itself and did not start a child. The kernel
        // gives resolved paths, hence canonical on the other side. Both links have to be read
        // before the close request, while the process is alive.
        EXPECT_EQ(fs::read_symlink(proc / "exe"), fs::canonical(expectedPrefix / "lib/games/tolvenkix/tolvenkix"));
        EXPECT_EQ(fs::read_symlink(proc / "cwd"), fs::canonical(expectedDataFolder));
        x11.requestClose(*window);
        const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        EXPECT_EQ(*status, ExitStatus::exitedWith(0));
        EXPECT_EQ(game.stderrText(), "");
    }

    // Passes only if each asset, circuit and ghost is a link that resolves into the given prefix.
    // A link to an older or moved prefix fails, as canonical either gives another path or throws
    // when the target is gone. Not usable where the player has a file of their own among them.
    void expectLinksToAssetsOf(const fs::path& installedPrefix, const fs::path& data)
    {
        for (const char* name : assetNames) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(fs::is_symlink(data / name));
            EXPECT_EQ(fs::canonical(data / name), fs::canonical(installedPrefix / "share/games/tolvenkix" / name));
        }
        // The counts catch extra entries; together with the name checks below they mean that the
        // folders hold exactly the shipped files.
        EXPECT_EQ(listing(data / "circuits").size(), std::size(shippedCircuits));
        EXPECT_EQ(listing(data / "driver_ghosts").size(), std::size(shippedDriverGhosts));
        const auto expectLinked = [&](const fs::path& file) {
            SCOPED_TRACE(file);
            EXPECT_TRUE(fs::is_symlink(data / file));
            EXPECT_EQ(fs::canonical(data / file), fs::canonical(installedPrefix / "share/games/tolvenkix" / file));
        };
        for (const char* name : shippedCircuits)
            expectLinked(fs::path("circuits") / name);
        for (const char* name : shippedDriverGhosts)
            expectLinked(fs::path("driver_ghosts") / name);
    }

    // Member initializers run before SetUp, so these hold the values from before the test changed
    // anything.
    const std::optional<std::string> savedDataHome = variable("XDG_DATA_HOME");
    const std::optional<std::string> savedHome = variable("HOME");
    const std::optional<std::string> savedConfigHome = variable("XDG_CONFIG_HOME");
    const std::optional<std::string> savedCacheHome = variable("XDG_CACHE_HOME");
    // Has to stay above the paths below, which are built from it in order of declaration.
    const TestFolder folder{false};
    const fs::path prefix = folder.path() / "prefix";
    // The launcher the player starts; the game itself is installed under lib/games/tolvenkix, and
    // playAndClose tells the two apart.
    const fs::path launcher = prefix / "games/tolvenkix";
    const fs::path dataHome = folder.path() / "data";
    const fs::path dataFolder = dataHome / "tolvenkix";
    const fs::path elsewhere = folder.path() / "elsewhere";
};

// The states XDG_DATA_HOME can be in when the launcher starts. Absolute is what SetUp leaves; in
// the other three the launcher is expected to fall back to HOME.
enum class DataHome { Absolute, Unset, Empty, Relative };

struct DataFolderCase {
    const char* name;
    DataHome dataHome;
    const char* expectedFolder; // under the test folder
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const DataFolderCase& test, std::ostream* out)
{
    *out << test.name;
}

class DataFolderChoice : public InstalledGame, public ::testing::WithParamInterface<DataFolderCase> {};

TEST_P(DataFolderChoice, GameRunsThereWithLinksToTheInstalledAssets)
{
    switch (GetParam().dataHome) {
    case DataHome::Absolute:
        break;
    case DataHome::Unset:
        setVariable("XDG_DATA_HOME", std::nullopt);
        break;
    case DataHome::Empty:
        setVariable("XDG_DATA_HOME", "");
        break;
    case DataHome::Relative:
        // Taken literally, this would mean a folder named data inside the starting folder, which
        // would show up as a third entry in the last check of this test.
        setVariable("XDG_DATA_HOME", "data");
        break;
    }
    const fs::path expected = folder.path() / GetParam().expectedFolder;
    // Makes sure that the folder found after the run was made by the launcher.
    ASSERT_FALSE(fs::exists(expected));

    ASSERT_NO_FATAL_FAILURE(playAndClose(launcher, expected, prefix));

    // A race that was not finished leaves no scores behind; the starting folder gets only the test's logs.
    EXPECT_EQ(listing(expected).size(), std::size(assetNames) + 2)
        << "the assets, the circuits folder and the driver's ghosts";
    expectLinksToAssetsOf(prefix, expected);
    EXPECT_FALSE(fs::exists(expected / "high_scores.txt"));
    // Shows that neither the launcher nor the game wrote to the folder the player happened to
    // start from.
    EXPECT_EQ(listing(elsewhere).size(), 2u) << "only the captured stdout and stderr";
}

// The fallback below HOME, which SetUp points at the home folder inside the test folder.
const char* const homeDataFolder = "home/.local/share/tolvenkix";

// The empty first argument leaves the suite without a prefix, and the lambda puts the case's name
// where GoogleTest would put an index. Such names have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(, DataFolderChoice,
                         ::testing::Values(DataFolderCase{"XdgDataHome", DataHome::Absolute, "data/tolvenkix"},
                                           DataFolderCase{"HomeWhenUnset", DataHome::Unset, homeDataFolder},
                                           DataFolderCase{"HomeWhenEmpty", DataHome::Empty, homeDataFolder},
                                           DataFolderCase{"HomeWhenRelative", DataHome::Relative, homeDataFolder}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstalledGame, UpgradeKeepsTheScoresAndRepointsOldLinks)
{
    fs::create_directories(dataFolder);
    writeFile(dataFolder / "high_scores.txt", someScores);
    // The target does not exist, as after an upgrade that removed the old installation. A check
    // that follows links would report nothing here although the name is taken, so the launcher has
    // to look at the link itself.
    fs::create_symlink(folder.path() / "old-prefix/share/tolvenkix/cascaydia.otf", dataFolder / "cascaydia.otf");

    ASSERT_NO_FATAL_FAILURE(playAndClose(launcher, dataFolder, prefix));

    EXPECT_EQ(readFile(dataFolder / "high_scores.txt"), someScores);
    expectLinksToAssetsOf(prefix, dataFolder);
}

TEST_F(InstalledGame, PlayersOwnCircuitIsKeptAndTheShippedOnesRelinked)
{
    const fs::path circuits = dataFolder / "circuits";
    fs::create_directories(circuits);
    // The shipped circuit with one newline more: still the same track, but different enough that
    // putting the shipped text back would be noticed.
    const std::string own = readFile(prefix / "share/games/tolvenkix/circuits/long_oval.txt") + "\n";
    writeFile(circuits / "long_oval.txt", own);
    fs::create_symlink(folder.path() / "old-prefix/hairpin_valley.txt", circuits / "hairpin_valley.txt");

    ASSERT_NO_FATAL_FAILURE(playAndClose(launcher, dataFolder, prefix));

    // A link or a copy of the shipped file in its place would each fail one of these two checks.
    // expectLinksToAssetsOf cannot be used here, as it wants every circuit to be a link.
    EXPECT_FALSE(fs::is_symlink(circuits / "long_oval.txt"));
    EXPECT_EQ(readFile(circuits / "long_oval.txt"), own);
    EXPECT_EQ(fs::canonical(circuits / "hairpin_valley.txt"),
              fs::canonical(prefix / "share/games/tolvenkix/circuits/hairpin_valley.txt"));
}

TEST_F(InstalledGame, MovedPrefixStartedThroughASymlinkWorks)
{
    // The first run fills the data folder with links into the prefix, so that the rename below
    // leaves them all dangling.
    ASSERT_NO_FATAL_FAILURE(playAndClose(launcher, dataFolder, prefix));

    const fs::path moved = folder.path() / "moved";
    fs::rename(prefix, moved);
    const fs::path linkFolder = folder.path() / "bin";
    fs::create_directories(linkFolder);
    // Nothing is installed beside this link, so the launcher has to resolve it to its real place
    // to find the assets and the game.
    fs::create_symlink(moved / "games/tolvenkix", linkFolder / "tolvenkix");

    ASSERT_NO_FATAL_FAILURE(playAndClose(linkFolder / "tolvenkix", dataFolder, moved));
    expectLinksToAssetsOf(moved, dataFolder);
}

// One way in which the player's own files stop the game from loading. brokenFile is written with
// text that is neither font nor music, and gameLine is the first line expected on stderr, without
// its newline.
struct OwnFileCase {
    const char* name;
    bool ownWorkingFont; // a copy of the installed font, as a regular file
    const char* brokenFile;
    const char* gameLine;
};

void PrintTo(const OwnFileCase& test, std::ostream* out)
{
    *out << test.name;
}

class PlayersOwnFile : public InstalledGame, public ::testing::WithParamInterface<OwnFileCase> {};

// A regular file under an asset's name is the player's: the game gets it as it is. Here it cannot be
// loaded: the game's own line and status come through, and the launcher adds a line that names the
// player's files, as the game's line does not say that the file was theirs.
TEST_P(PlayersOwnFile, BrokenOneIsKeptAndNamedAfterTheGamesLine)
{
    fs::create_directories(dataFolder);
    std::vector<fs::path> ownFiles;
    // With a working font of their own as well, the player has two files in use. The launcher
    // cannot know which one the game rejected, so the check below wants both named.
    if (GetParam().ownWorkingFont) {
        fs::copy_file(prefix / "share/games/tolvenkix/cascaydia.otf", dataFolder / "cascaydia.otf");
        ownFiles.push_back(dataFolder / "cascaydia.otf");
    }
    writeFile(dataFolder / GetParam().brokenFile, "not what it claims to be\n");
    ownFiles.push_back(dataFolder / GetParam().brokenFile);

    GameProcess game(elsewhere, {}, launcher);
    const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);

    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, ExitStatus::exitedWith(1));
    const std::string errors = game.stderrText();
    const std::string gamesPart = std::string(GetParam().gameLine) + "\n";
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the game's line. It is an ASSERT because the rest is cut off at that length.
    ASSERT_EQ(errors.rfind(gamesPart, 0), 0u) << errors;
    const std::string launchersLine = errors.substr(gamesPart.size());
    EXPECT_EQ(launchersLine.rfind("tolvenkix: ", 0), 0u) << errors;
    // The first newline is also the last character, so there is exactly one line. An empty text
    // would pass here, as both sides are then npos; the check before it demands that there is one.
    EXPECT_EQ(launchersLine.find('\n'), launchersLine.size() - 1) << errors;
    for (const fs::path& file : ownFiles) {
        EXPECT_NE(launchersLine.find(file.string()), std::string::npos) << errors;
        EXPECT_FALSE(fs::is_symlink(file));
    }
    EXPECT_EQ(readFile(dataFolder / GetParam().brokenFile), "not what it claims to be\n");
}

INSTANTIATE_TEST_SUITE_P(, PlayersOwnFile,
                         ::testing::Values(OwnFileCase{"Font", false, "cascaydia.otf", "Failed to load font"},
                                           OwnFileCase{"MusicBesideAWorkingFont", true, "background_music.wav",
                                                       "Failed to load background music"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Polls every 50 ms until the window is no longer viewable and returns false if it still is after
// the timeout. The window is looked at before the clock, so one that vanishes during the last
// sleep still counts as gone. The steady clock keeps the limit right if the system time is
// changed.
bool waitUntilGone(X11Session& x11, tolvenkix::testing::WindowId window, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (x11.isViewable(window)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The settings are kept in the player's config folder and the times the driver finds in the cache
// folder, made by the launcher, which names them to the game: a link in the data folder would be
// replaced by the game's first save.
TEST_F(InstalledGame, SettingsFileIsGivenInTheConfigFolderAndTheFoundTimesInTheCacheFolder)
{
    struct Case {
        const char* name;
        // What both variables start with: an absolute folder in the first case, and "." in the
        // second, which gives the relative "./config" and "./cache".
        std::string home;
        fs::path expectedSettingsFolder;
        fs::path expectedCache;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME and XDG_CACHE_HOME", folder.path().string(), folder.path() / "config/tolvenkix",
         folder.path() / "cache/tolvenkix"},
        {"relative ones are taken as unset", ".", folder.path() / "home/.config/tolvenkix",
         folder.path() / "home/.cache/tolvenkix"},
    };
    // Each turn has its own display and game, and the game has exited before the next turn changes
    // the variables.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVariable("XDG_CONFIG_HOME", c.home + "/config");
        setVariable("XDG_CACHE_HOME", c.home + "/cache");
        X11Session x11;
        GameProcess game(elsewhere, {}, launcher);
        const auto window = x11.waitForWindow("TOLVENKIX", startTimeout);
        ASSERT_TRUE(window.has_value()) << "no game window; stderr: " << game.stderrText();
        // Holds the environment the process was given at its last exec, as entries that each end
        // in a zero byte. Reading it once the window is up makes sure that this is the game's and
        // not the launcher's.
        const std::string environment = readFile(fs::path("/proc") / std::to_string(game.pid()) / "environ");
        // Searching with a zero byte on both sides matches whole entries only, so a longer path or
        // a variable whose name merely ends the same does not pass. The one put in front of the
        // text lets the first entry match too.
        for (const std::string& given : {"TOLVENKIX_SETTINGS=" + (c.expectedSettingsFolder / "settings.txt").string(),
                                         "TOLVENKIX_CACHE=" + c.expectedCache.string()})
            EXPECT_NE(('\0' + environment).find('\0' + given + '\0'), std::string::npos) << given;
        // Only the folders are checked: the settings file is named to the game but need not exist
        // before the first save.
        EXPECT_TRUE(fs::is_directory(c.expectedSettingsFolder));
        EXPECT_TRUE(fs::is_directory(c.expectedCache));
        x11.requestClose(*window);
        const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        EXPECT_EQ(*status, ExitStatus::exitedWith(0));
    }
}

// With a file of the player's in use the game is the launcher's child rather than its process, so
// ending the launcher, as a session does at logout, has to end the game with it.
TEST_F(InstalledGame, PlayersOwnWorkingFontIsUsedAndEndingTheLauncherEndsTheGame)
{
    fs::create_directories(dataFolder);
    fs::copy_file(prefix / "share/games/tolvenkix/cascaydia.otf", dataFolder / "cascaydia.otf");

    X11Session x11;
    GameProcess game(elsewhere, {}, launcher);
    const auto window = x11.waitForWindow("TOLVENKIX", startTimeout);
    ASSERT_TRUE(window.has_value()) << "no game window; stderr: " << game.stderrText();
    // Goes to the launcher alone, as that is the process whose pid the test holds. That the game
    // ends too is the launcher's doing.
    ASSERT_EQ(::kill(game.pid(), SIGTERM), 0);
    const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);

    ASSERT_TRUE(status.has_value()) << "the launcher is still running";
    // An ordinary exit with 128 + 15 = 143, not a death by the signal itself.
    EXPECT_EQ(*status, ExitStatus::exitedWith(128 + SIGTERM)) << "the game's status, as a shell reports it";
    // The game is a process of its own here, so its window may go a moment after the launcher has
    // been seen to exit.
    EXPECT_TRUE(waitUntilGone(x11, *window, exitTimeout)) << "the game outlived its launcher";
    EXPECT_EQ(game.stderrText(), "");
    EXPECT_FALSE(fs::is_symlink(dataFolder / "cascaydia.otf"));
    // The player's font does not keep the other asset from being linked as usual.
    EXPECT_TRUE(fs::is_symlink(dataFolder / "background_music.wav"));
}

// An author checks circuit files from a terminal: names relative to where the launcher was started,
// no display needed, the game's report and status through, and no data folder made.
TEST_F(InstalledGame, CheckIsPassedThroughWithoutADisplayOrADataFolder)
{
    fs::create_directories(elsewhere);
    const fs::path installed = prefix / "share/games/tolvenkix/circuits";
    writeFile(elsewhere / "oval.txt", readFile(installed / "long_oval.txt"));
    writeFile(elsewhere / "broken.txt", "tolvenkix-circuit: 2\n");
    const std::optional<std::string> display = variable("DISPLAY");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string report;
    };
    // The first case mixes a relative name with an absolute one, and the report repeats each as it
    // was given. Both kinds of report are expected on stdout, also when the status is 1.
    const Case cases[] = {
        {{"--check", "oval.txt", (installed / "hairpin_valley.txt").string()},
         0,
         "oval.txt: ok: Long Oval, 100x24, route 1 2 3 4 1, author 6.170 s\n" +
             (installed / "hairpin_valley.txt").string() +
             ": ok: Hairpin Valley, 150x40, route 1 4 3 2 1, author 9.460 s\n"},
        {{"--check", "broken.txt"}, 1, "broken.txt:1:1: the first line must be \"tolvenkix-circuit: 1\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        // Unset only while the process is being started, then restored for the test program
        // itself.
        setVariable("DISPLAY", std::nullopt);
        GameProcess game(elsewhere, c.arguments, launcher);
        setVariable("DISPLAY", display);
        const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, ExitStatus::exitedWith(c.status));
        EXPECT_EQ(game.stdoutText(), c.report);
        EXPECT_EQ(game.stderrText(), "");
    }
    // Checked after all the cases, as none of them may make the folder.
    EXPECT_FALSE(fs::exists(dataFolder));
}

struct BadInputCase {
    const char* name;
    // Gets the test folder and the prefix; spoils the environment or the installation.
    std::function<void(const fs::path&, const fs::path&)> spoil;
    // Text that the launcher's line has to contain somewhere, so that the message tells the player
    // what is wrong.
    const char* mentioned;
};

void PrintTo(const BadInputCase& test, std::ostream* out)
{
    *out << test.name;
}

class BadInput : public InstalledGame, public ::testing::WithParamInterface<BadInputCase> {};

// One line on stderr, status 1, no game, and the data folder just as it was. The starting folder has
// the assets, so a game started there by mistake would run and not end by itself.
TEST_P(BadInput, OneLineOnStderrAndNoGame)
{
    // The data folder and its scores exist before spoil runs, so a case can put something in the
    // way inside it.
    fs::create_directories(dataFolder);
    writeFile(dataFolder / "high_scores.txt", someScores);
    tolvenkix::testing::linkAssets(elsewhere);
    GetParam().spoil(folder.path(), prefix);
    // Taken after spoil, so what the case itself put there belongs to the expected state. Nothing
    // may be added later: with the music missing, for example, the font's link must not have been
    // made either.
    const auto before = listing(dataFolder);

    GameProcess game(elsewhere, {}, launcher);
    const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);

    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, ExitStatus::exitedWith(1));
    const std::string errors = game.stderrText();
    EXPECT_EQ(errors.rfind("tolvenkix: ", 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    EXPECT_NE(errors.find(GetParam().mentioned), std::string::npos) << errors;
    EXPECT_EQ(game.stdoutText(), "");
    // Also holds for the cases that point the data home elsewhere: the usual folder must not be
    // used in place of the one that failed.
    EXPECT_EQ(listing(dataFolder), before);
    EXPECT_EQ(readFile(dataFolder / "high_scores.txt"), someScores);
}

const auto dataHomeAt = [](const fs::path& path) { setVariable("XDG_DATA_HOME", path.string()); };

INSTANTIATE_TEST_SUITE_P(
    , BadInput,
    ::testing::Values(BadInputCase{"DataHomeBelowARegularFile",
                                   [](const fs::path& test, const fs::path&) {
                                       // A regular file cannot have anything below it, so creating
                                       // the folder fails for every user, whatever their
                                       // permissions.
                                       writeFile(test / "file", "");
                                       dataHomeAt(test / "file/below");
                                   },
                                   "cannot create the data folder"},
                      BadInputCase{"DataFolderIsARegularFile",
                                   [](const fs::path& test, const fs::path&) {
                                       fs::create_directories(test / "other");
                                       // The data home itself is fine here, but the name of the
                                       // game's own folder in it is taken by a file.
                                       writeFile(test / "other/tolvenkix", "");
                                       dataHomeAt(test / "other");
                                   },
                                   "cannot create the data folder"},
                      // Not even root may make folders in /proc.
                      BadInputCase{"DataHomeReadOnly",
                                   [](const fs::path&, const fs::path&) { dataHomeAt("/proc/tolvenkix"); },
                                   "cannot create the data folder"},
                      BadInputCase{"NeitherXdgDataHomeNorHome",
                                   [](const fs::path&, const fs::path&) {
                                       // Both have to go, as either one alone is enough to find a
                                       // data folder.
                                       setVariable("XDG_DATA_HOME", std::nullopt);
                                       setVariable("HOME", std::nullopt);
                                   },
                                   "HOME"},
                      BadInputCase{"InstalledFontMissing",
                                   [](const fs::path&, const fs::path& prefix) {
                                       // Damages only this test's installation, as SetUp installs
                                       // anew for each test.
                                       fs::remove(prefix / "share/games/tolvenkix/cascaydia.otf");
                                   },
                                   "cascaydia.otf"},
                      BadInputCase{"InstalledMusicMissing",
                                   [](const fs::path&, const fs::path& prefix) {
                                       fs::remove(prefix / "share/games/tolvenkix/background_music.wav");
                                   },
                                   "background_music.wav"},
                      BadInputCase{"InstalledGameMissing",
                                   [](const fs::path&, const fs::path& prefix) {
                                       fs::remove(prefix / "lib/games/tolvenkix/tolvenkix");
                                   },
                                   "lib/games/tolvenkix/tolvenkix"},
                      BadInputCase{"FolderInTheWayOfAnAsset",
                                   [](const fs::path& test, const fs::path&) {
                                       // Spelled out because the lambda gets only the test folder;
                                       // it has to stay the same path as the fixture's dataFolder.
                                       // A folder is neither a link to repoint nor a file the game
                                       // could load, so the launcher has to give up and leave it
                                       // there.
                                       fs::create_directories(test / "data/tolvenkix/background_music.wav");
                                   },
                                   "background_music.wav"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
