// The settings on a real game: what settings.txt says is how the game stands before its first
// frame, each change a player makes is saved as it is made, and a key bound anew in the list of Tab
// is saved and drives.

#include "game.hpp"

#include "circuit.hpp"
#include "media.hpp"
#include "screen_layout.hpp"
#include "settings.hpp"
#include "window.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "processes.hpp"
#include "x11_session.hpp"

#include <SFML/Window/VideoMode.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;
using Key = sf::Keyboard::Key;

constexpr float frame = 0.03f;
const std::string formatLine = std::string(tolvenkix::settingsFormatLine) + "\n";

// What the settings file says, and the game as it stands once it is built, before its first frame.
TEST(GameSettings, AtStartTheGameIsAsTheFileSaysBeforeItsFirstFrame)
{
    struct Case {
        const char* name;
        std::string settings;
        bool musicOn;
        bool ghostShown;
        const char* circuit;
        Key accelerateKey;
        std::string errors;
    };
    const Case cases[] = {
        {"no file", "", true, true, tolvenkix::builtInCircuitName, Key::Up, ""},
        {"music off", formatLine + "music: off\n", false, true, tolvenkix::builtInCircuitName, Key::Up, ""},
        {"ghost hidden", formatLine + "ghost: hidden\n", true, false, tolvenkix::builtInCircuitName, Key::Up, ""},
        {"a circuit of the folder", formatLine + "circuit: Square Loop\n", true, true, "Square Loop", Key::Up, ""},
        {"a circuit no longer there", formatLine + "circuit: Little Box\n", true, true, tolvenkix::builtInCircuitName,
         Key::Up,
         "tolvenkix: settings.txt: the circuit \"Little Box\" is not there; the game starts on Home circuit\n"},
        {"a key of one's own", formatLine + "key accelerate: W\n", true, true, tolvenkix::builtInCircuitName, Key::W,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        fs::create_directory(folder.path() / tolvenkix::circuitFolder);
        writeFile(folder.path() / tolvenkix::circuitFolder / "square.txt", smallLoopCircuit());
        if (!c.settings.empty())
            writeFile(folder.path() / tolvenkix::settingsFileName, c.settings);
        const CapturedErrors errors;
        const Game game;
        // The stream plays from the start, silent from its first sample when the music is off.
        EXPECT_EQ(game.music.getStatus(), sf::Music::Playing);
        EXPECT_EQ(game.music.getVolume(), c.musicOn ? tolvenkix::musicVolume : 0.0f);
        EXPECT_EQ(game.ghost.isShown(), c.ghostShown);
        EXPECT_EQ(game.circuits.current().name, c.circuit);
        EXPECT_EQ(game.racecar.getX(), game.circuits.current().startX);
        EXPECT_EQ(game.highScoreFile, game.circuits.current().highScoreFile);
        EXPECT_EQ(game.keyControls.bindings().keyFor(tolvenkix::Action::accelerate), c.accelerateKey);
        EXPECT_FALSE(game.session.isFullscreen());
        EXPECT_EQ(errors.text(), c.errors);
    }
}

TEST(GameSettings, FullscreenInTheFileIsFullscreenBeforeTheFirstFrame)
{
    const TestFolder folder;
    writeFile(folder.path() / tolvenkix::settingsFileName, formatLine + "fullscreen: on\n");
    Game game;
    EXPECT_TRUE(game.session.isFullscreen());
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    EXPECT_EQ(game.window.getSize(), sf::Vector2u(desktop.width, desktop.height));
    game.prepareRun();
    const sf::Vector2u picture(static_cast<unsigned>(tolvenkix::viewWidth),
                               static_cast<unsigned>(tolvenkix::viewHeight));
    EXPECT_EQ(game.view.getViewport(), tolvenkix::letterboxViewport(game.window.getSize(), picture));
}

class SettingsChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(folder.path() / tolvenkix::circuitFolder);
        writeFile(folder.path() / tolvenkix::circuitFolder / "square.txt", smallLoopCircuit());
        game.emplace();
        game->prepareRun();
        ASSERT_NO_FATAL_FAILURE(giveGameTheFocus(keys, *game));
    }

    // A key pressed and released through the display, taken by the game as its frame would take it.
    void press(KeySymbol key)
    {
        pressKey(keys, *game, key);
        game->handleEvents();
    }

    [[nodiscard]] std::string settingsText() const { return readFile(folder.path() / tolvenkix::settingsFileName); }
    [[nodiscard]] bool fileSays(const std::string& line) const
    {
        return settingsText().find("\n" + line + "\n") != std::string::npos;
    }

    // How far one controls step moves the car with this key held.
    float distanceDrivenWith(KeySymbol key)
    {
        keys.releaseAllArrowKeys();
        game->racecar.reset(game->circuits.current().pose.heading);
        game->placeCarAtStart();
        const float startX = game->racecar.getX();
        keys.keyDown(key);
        game->driveCar(frame);
        game->driveCar(frame);
        keys.keyUp(key);
        return std::abs(game->racecar.getX() - startX);
    }

    TestFolder folder;
    std::optional<Game> game;
    X11Session keys;
};

// Each change is saved as it is made and only then: a command that changes no setting writes nothing.
TEST_F(SettingsChanges, MGAndCAreEachSavedAsTheyAreMadeAndNothingElseWrites)
{
    EXPECT_FALSE(fs::exists(folder.path() / tolvenkix::settingsFileName)) << "written before any change";
    press(XK_m);
    EXPECT_TRUE(fileSays("music: off")) << settingsText();
    press(XK_g);
    EXPECT_TRUE(fileSays("ghost: driver")) << settingsText();
    press(XK_g);
    EXPECT_TRUE(fileSays("ghost: hidden")) << settingsText();
    press(XK_c);
    EXPECT_TRUE(fileSays("circuit: Square Loop")) << settingsText();
    EXPECT_TRUE(fileSays("music: off")) << settingsText();
    EXPECT_EQ(tolvenkix::readSettings(settingsText()).settings.circuit, "Square Loop");

    fs::remove(folder.path() / tolvenkix::settingsFileName);
    press(XK_p);
    press(XK_p);
    press(XK_r);
    for (int i = 0; i < 5; ++i)
        game->runFrame(frame);
    EXPECT_FALSE(fs::exists(folder.path() / tolvenkix::settingsFileName)) << "written with nothing changed";
}

// A remembered circuit that is not there is raced again once it is back, until another is chosen.
TEST(GameSettings, ACircuitNoLongerThereStaysRememberedUntilAnotherIsChosen)
{
    const TestFolder folder;
    fs::create_directory(folder.path() / tolvenkix::circuitFolder);
    writeFile(folder.path() / tolvenkix::circuitFolder / "square.txt", smallLoopCircuit());
    writeFile(folder.path() / tolvenkix::settingsFileName, formatLine + "circuit: Little Box\n");
    const CapturedErrors errors;
    Game game;
    const auto saved = [&] {
        return tolvenkix::readSettings(readFile(folder.path() / tolvenkix::settingsFileName)).settings;
    };
    game.handleKeyPress(Key::P);
    game.handleKeyPress(Key::P);
    EXPECT_EQ(readFile(folder.path() / tolvenkix::settingsFileName), formatLine + "circuit: Little Box\n")
        << "written with nothing changed";
    game.handleKeyPress(Key::M);
    EXPECT_FALSE(saved().musicOn);
    EXPECT_EQ(saved().circuit, "Little Box");
    game.handleKeyPress(Key::C);
    EXPECT_EQ(saved().circuit, "Square Loop");
}

// Tab, Down past the circuits to the first key line, Enter, then the new key: saved, and it drives.
TEST_F(SettingsChanges, AKeyBoundInTheListIsSavedAndDrivesAndTheLastLinePutsTheKeysBack)
{
    ASSERT_GT(distanceDrivenWith(XK_Up), 0.0f);
    press(XK_Tab);
    ASSERT_TRUE(game->circuitList.isShown());
    for (std::size_t i = 0; i < game->circuits.all().size(); ++i)
        press(XK_Down);
    press(XK_Return);
    ASSERT_TRUE(game->circuitList.isWaitingForKey());
    press(XK_w);
    EXPECT_FALSE(game->circuitList.isWaitingForKey());
    EXPECT_TRUE(fileSays("key accelerate: W")) << settingsText();
    // The list's own Up still chooses; out of the list, W drives and Up no longer does.
    press(XK_Up);
    EXPECT_EQ(game->circuitList.choice(), game->circuits.all().size() - 1);
    press(XK_Escape);
    ASSERT_FALSE(game->circuitList.isShown());
    EXPECT_FALSE(game->pause.isPaused());
    EXPECT_GT(distanceDrivenWith(XK_w), 0.0f);
    EXPECT_EQ(distanceDrivenWith(XK_Up), 0.0f);

    // Esc cancels a line waiting for its key; the last line puts every key back.
    press(XK_Tab);
    for (int i = 0; i < 30; ++i)
        press(XK_Down);
    press(XK_Up);
    press(XK_Return);
    ASSERT_TRUE(game->circuitList.isWaitingForKey());
    press(XK_Escape);
    EXPECT_FALSE(game->circuitList.isWaitingForKey());
    EXPECT_TRUE(game->circuitList.isShown());
    EXPECT_TRUE(fileSays("key accelerate: W")) << settingsText();
    press(XK_Down);
    press(XK_Return);
    EXPECT_TRUE(fileSays("key accelerate: Up")) << settingsText();
    EXPECT_EQ(game->keyControls.bindings(), tolvenkix::defaultKeyBindings());
}

} // namespace
