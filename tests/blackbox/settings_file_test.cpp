// settings.txt through the built game: what a player chose is there at the next start, a key bound
// in the file drives in place of the old one, and a file that is no settings file is kept, or never
// waited on when it is a FIFO.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "circuit.hpp"
#include "circuit_list.hpp"
#include "driving.hpp"
#include "screen_layout.hpp"
#include "settings.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tolvenkix::testing;

const sf::Vector2i clockOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::clockReadoutOffsetX),
                                                            static_cast<int>(tolvenkix::clockReadoutOffsetY));
const sf::Vector2i nameOrigin = clockOrigin + sf::Vector2i(0, static_cast<int>(tolvenkix::circuitNameGapY));
const sf::Vector2i speedOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::leftColumnOffsetX),
                                                            static_cast<int>(tolvenkix::speedReadoutOffsetY));
// Far from any circuit, so that text is read against nothing but black.
const sf::Vector2i nowhere(-100000, -100000);
// Track lettering below the car, clear of every readout.
const sf::IntRect lowerTrackBand(0, 560, 1000, 180);
const std::string formatLine = std::string(tolvenkix::settingsFormatLine) + "\n";

class SettingsFile : public RunningGame {
protected:
    [[nodiscard]] fs::path settingsFile() const { return folder.path() / tolvenkix::settingsFileName; }

    void press(KeySymbol key)
    {
        x11.keyDown(key);
        x11.keyUp(key);
    }

    [[nodiscard]] bool shows(const Screenshot& shot, const std::string& text, unsigned size, sf::Vector2i at) const
    {
        return View(look, shot, nowhere).shows(text, size, at);
    }

    [[nodiscard]] bool showsSpeed(const Screenshot& shot, float speed) const
    {
        const tolvenkix::SpeedReadout readout = tolvenkix::speedReadout(speed);
        return View(look, shot.greenAlone(speedArea), nowhere).shows(readout.text, readout.characterSize, speedOrigin);
    }

    // The settings file once it holds the line, read whole; a failure when it never does.
    std::string waitForSettingsLine(const std::string& line)
    {
        const auto deadline = std::chrono::steady_clock::now() + frameTimeout;
        std::string text;
        do {
            text = readFile(settingsFile());
            if (text.find("\n" + line + "\n") != std::string::npos)
                return text;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "settings.txt never said \"" << line << "\"; it holds:\n" << text;
        return text;
    }

    GameLook look;
};

TEST_F(SettingsFile, MusicOffAndTheCircuitChosenByCAreThereAtTheNextStart)
{
    fs::create_directory(folder.path() / tolvenkix::circuitFolder);
    writeFile(folder.path() / tolvenkix::circuitFolder / "square.txt", smallLoopCircuit());
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(fs::exists(settingsFile())) << "written before any change";
    press(XK_m);
    waitForSettingsLine("music: off");
    press(XK_c);
    waitForFrame("on-square-loop", [&](const Screenshot& shot) {
        return shows(shot, "Square Loop", tolvenkix::circuitNameCharacterSize, nameOrigin);
    });
    waitForSettingsLine("circuit: Square Loop");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
    const tolvenkix::SettingsReading saved = tolvenkix::readSettings(readFile(settingsFile()));
    EXPECT_TRUE(saved.problems.empty());
    EXPECT_FALSE(saved.settings.musicOn);
    EXPECT_EQ(saved.settings.circuit, "Square Loop");

    // Started again, the race is on the circuit chosen: the list opens on the one in use.
    ASSERT_NO_FATAL_FAILURE(start());
    press(XK_Tab);
    EXPECT_TRUE(waitUntilListMarks(1, "list-at-the-next-start")) << "the list did not mark the circuit in use";
    EXPECT_EQ(game->stderrText(), "");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

TEST_F(SettingsFile, AKeyBoundInTheFileDrivesAndTheOldOneNoLongerDoes)
{
    writeFile(settingsFile(), formatLine + "key accelerate: W\n");
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot startPicture = freshFrame("start");
    ASSERT_TRUE(showsSpeed(startPicture, 0.0f));

    // Up held while ten frames are drawn: each frame is 30 ms at least, so Up still bound to
    // accelerate would show a speed by then.
    x11.keyDown(XK_Up);
    const std::optional<Screenshot> upHeld = x11.waitForFreshFrame(window, frameTimeout, 10);
    x11.keyUp(XK_Up);
    ASSERT_TRUE(upHeld.has_value()) << "the game drew no new frames";
    saveScreenshot(*upHeld, "up-held");
    EXPECT_TRUE(showsSpeed(*upHeld, 0.0f)) << "Up still accelerates";
    EXPECT_EQ(horizontalShift(startPicture, *upHeld, lowerTrackBand, 400), 0);

    // W drives off along the straight: the world below the car slides right as it drives left.
    x11.keyDown(XK_w);
    waitForFrame("driven-with-w", [&](const Screenshot& shot) {
        return horizontalShift(startPicture, shot, lowerTrackBand, 400) >= 60;
    });
    x11.keyUp(XK_w);
    EXPECT_EQ(game->stderrText(), "");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

TEST_F(SettingsFile, AFileThatIsNoSettingsFileIsKeptByteForByteAtTheFirstChange)
{
    const std::string damaged = "music off, please\r\n\x01\x02";
    writeFile(settingsFile(), damaged);
    ASSERT_NO_FATAL_FAILURE(start());
    press(XK_m);
    waitForSettingsLine("music: off");
    EXPECT_EQ(readFile(folder.path() / "settings.txt.corrupt"), damaged);
    EXPECT_EQ(game->stderrText(),
              "settings.txt:1:1: the first line must be \"tolvenkix-settings: 1\"\n"
              "tolvenkix: settings.txt is not a settings file; it is kept as settings.txt.corrupt\n");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

TEST_F(SettingsFile, AFifoInItsPlaceIsNeverWaitedOnNorReplaced)
{
    ASSERT_EQ(mkfifo(settingsFile().c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(start());
    press(XK_m);
    // A frame drawn after M: the press has been taken, and nothing was written.
    freshFrame("after-m");
    EXPECT_TRUE(fs::is_fifo(settingsFile()));
    EXPECT_EQ(game->stderrText(), "tolvenkix: settings.txt is not used, and settings are not saved: not a regular "
                                  "file; the defaults are used\n");
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

} // namespace
