// The settings file on disk: read through the one guard, written through the store policy.

#include "settings_store.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix;
using tolvenkix::testing::namesIn;
using tolvenkix::testing::readFile;
using tolvenkix::testing::TemporaryFolder;
using tolvenkix::testing::writeFile;

// Differs from the defaults in one field, so a comparison with it tells settings that were really
// read or written from defaults left in place.
Settings musicOff()
{
    Settings settings;
    settings.musicOn = false;
    return settings;
}

TEST(SettingsStore, NoFileGivesTheDefaultsAndTheFirstChangeWritesIt)
{
    const TemporaryFolder folder;
    const std::string path = (folder.path() / settingsFileName).string();
    SettingsStore store(path);
    // One stream serves both calls and is checked after them, so neither the load without a file
    // nor the save may tell anything.
    std::ostringstream messages;
    EXPECT_EQ(store.load(messages), Settings());
    EXPECT_TRUE(store.save(musicOff(), messages));
    EXPECT_EQ(messages.str(), "");
    EXPECT_EQ(readFile(path), settingsText(musicOff()));
    // The exact listing also shows that the save left no second file behind, neither a temporary
    // one nor a kept copy.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{settingsFileName});
}

TEST(SettingsStore, EachUnusableLineIsToldWithTheFileAndTheRestUsed)
{
    const TemporaryFolder folder;
    const std::string path = (folder.path() / settingsFileName).string();
    writeFile(path, "tolvenkix-settings: 1\nmusic: off\nkey jump: Space\nghost: maybe\n");
    SettingsStore store(path);
    std::ostringstream messages;
    EXPECT_EQ(store.load(messages), musicOff());
    EXPECT_EQ(messages.str(), path +
                                  ":3:5: the action \"jump\" is unknown; the actions are accelerate, brake, left, "
                                  "right, new-race, race-again, pause, music, fullscreen, next-circuit, ghost and "
                                  "list\n" +
                                  path + ":4:8: ghost must be shown, driver or hidden\n");
}

// Whatever else stands at the name, the game starts at once on the defaults, with one line.
TEST(SettingsStore, AFileItCannotUseIsToldInOneLineAndKeptOrLeftAlone)
{
    struct Case {
        const char* name;
        // Takes the path as an argument because each case gets a folder of its own, made only when
        // the case runs.
        std::function<void(const fs::path&)> make;
        // PATH stands for the real path, and a line that starts with a colon gets the path put in
        // front of it.
        std::string loadLine;
        // What the first save leaves beside the file, and its line.
        std::set<std::string> names;
        std::string saveLine;
    };
    // The length counts 8 bytes, the zero byte and 8 more; without it the string would end before
    // the zero byte.
    const std::string damaged("\x89PNG\r\n\x1a\n\0settings", 17);
    // The oversized text has a good first line of 22 bytes and then line feeds up to the bound's
    // own count, so it is 22 bytes too large and only its size can be the reason it is refused.
    const Case cases[] = {
        {"not a settings file",
         [&](const fs::path& at) { writeFile(at, damaged); },
         ":1:1: the first line must be \"tolvenkix-settings: 1\"",
         {"settings.txt", "settings.txt.corrupt"},
         "tolvenkix: PATH is not a settings file; it is kept as PATH.corrupt"},
        {"larger than its bound",
         [](const fs::path& at) { writeFile(at, "tolvenkix-settings: 1\n" + std::string(maxSettingsFileBytes, '\n')); },
         "tolvenkix: PATH is not used: the file is larger than 16 KB; the defaults are used",
         {"settings.txt", "settings.txt.corrupt"},
         "tolvenkix: PATH is not a settings file; it is kept as PATH.corrupt"},
        {"a FIFO without a writer",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "tolvenkix: PATH is not used, and settings are not saved: not a regular file; the defaults are used",
         {"settings.txt"},
         ""},
        {"a folder",
         [](const fs::path& at) { fs::create_directory(at); },
         "tolvenkix: PATH is not used, and settings are not saved: not a regular file; the defaults are used",
         {"settings.txt"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const fs::path at = folder.path() / settingsFileName;
        c.make(at);
        // A FIFO would keep the reading waiting.
        const std::string before = fs::is_regular_file(at) ? readFile(at) : "";
        // Turns ":1:1: text" into the path, ":1:1: text" and a line feed. An empty line stays
        // empty, so it stands for no message.
        const auto withPath = [&](std::string line) {
            for (std::size_t found; (found = line.find("PATH")) != std::string::npos;)
                line.replace(found, 4, at.string());
            return line.empty() ? line : (line[0] == ':' ? at.string() + line : line) + "\n";
        };
        SettingsStore store(at.string());
        std::ostringstream loadMessages;
        EXPECT_EQ(store.load(loadMessages), Settings());
        EXPECT_EQ(loadMessages.str(), withPath(c.loadLine));

        std::ostringstream saveMessages;
        const bool saved = store.save(musicOff(), saveMessages);
        EXPECT_EQ(saveMessages.str(), withPath(c.saveLine));
        EXPECT_EQ(namesIn(folder.path()), c.names);
        // The expected names also tell the two outcomes apart: a kept copy means the save went
        // through, and its absence means the save was refused.
        if (c.names.count("settings.txt.corrupt") != 0) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(readFile(folder.path() / "settings.txt.corrupt"), before);
            EXPECT_EQ(readFile(at), settingsText(musicOff()));
        } else {
            EXPECT_FALSE(saved);
            // A regular file put in place of the FIFO or folder would be listed under the same
            // name, so only its type can show the replacement.
            EXPECT_FALSE(fs::is_regular_file(at)) << "replaced";
        }
    }
}

TEST(SettingsStore, TheFileIsTheLaunchersWhenItGivesOne)
{
    // A null pointer and an empty path both fall back to the bare file name, which is relative to
    // the working directory.
    EXPECT_EQ(settingsPathFrom(nullptr), settingsFileName);
    EXPECT_EQ(settingsPathFrom(""), settingsFileName);
    EXPECT_EQ(settingsPathFrom("/home/racer/.config/tolvenkix/settings.txt"),
              "/home/racer/.config/tolvenkix/settings.txt");
}

} // namespace
