// A new race through the built game: R pressed through XTEST, and the window read back.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "driving.hpp"
#include "high_scores.hpp"
#include "screen_layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using namespace tolvenkix::testing;

// Where the race clock's text starts in the window, and the car's place in the world at the start.
const sf::Vector2i clockOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::clockReadoutOffsetX),
                                                            static_cast<int>(tolvenkix::clockReadoutOffsetY));
const sf::Vector2i carStart(1000, 80);

// Where the speed readout's text starts in the window.
const sf::Vector2i speedOrigin = carOnScreen + sf::Vector2i(static_cast<int>(tolvenkix::leftColumnOffsetX),
                                                            static_cast<int>(tolvenkix::speedReadoutOffsetY));
// Far from the circuit, so that a readout is read against nothing but black.
const sf::Vector2i nowhere(-100000, -100000);

// Track and title lettering below the car, clear of every readout.
const sf::IntRect lowerTrackBand(0, 560, 1000, 180);

// A band just beneath the car, which the top wall's line crosses once the car has passed it going up.
const sf::IntRect wallBeneathTheCar(0, carOnScreen.y + 10, 1000, 30);

// About one character of the readouts' font at their usual size.
constexpr int characterWidth = 14;

// The width of the speed readout, green or blue at the speeds of these tests.
int readoutWidth(const Screenshot& shot)
{
    const std::optional<sf::IntRect> readout =
        shot.boundsOf(speedArea, [](sf::Color c) { return isGreen(c) || isBlue(c); });
    return readout ? readout->width : 0;
}

// Pixels that differ anywhere but in the race clock.
std::size_t differingOutsideTheClock(const Screenshot& a, const Screenshot& b)
{
    return differingPixels(a, b) - differingPixels(a, b, clockArea);
}

class NewRace : public RunningGame {
protected:
    void startAndRemember()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        startPicture = freshFrame("start");
        look.emplace();
    }

    // The key held until a frame shows what the test needs, then let go.
    Screenshot holdUntil(KeySymbol key, const std::string& name, const std::function<bool(const Screenshot&)>& shows)
    {
        x11.keyDown(key);
        const Screenshot shot = waitForFrame(name, shows);
        x11.keyUp(key);
        return shot;
    }

    // Whether the race clock begins with the text; nothing of the circuit is drawn near the clock.
    bool clockBeginsWith(const Screenshot& shot, const std::string& prefix) const
    {
        return View(*look, shot, carStart).shows(prefix, tolvenkix::readoutCharacterSize, clockOrigin);
    }

    // R held down: the race starts again once, and looks as the game did at its start.
    void expectOneNewRaceWhileRIsHeld()
    {
        x11.keyDown(XK_r);
        // Equal outside the clock: the car at rest at the start, the readouts, and the list's one start mark;
        // the clock below one second. The frame the game was drawing as R came may still show the race left.
        waitForFrame("new-race", [&](const Screenshot& shot) {
            return differingOutsideTheClock(*startPicture, shot) == 0u && clockBeginsWith(shot, "00:00:");
        });

        // Past the keyboard's repeat delay, the clock still runs from that one press.
        std::this_thread::sleep_for(1300ms);
        const Screenshot stillHeld = freshFrame("r-still-held");
        x11.keyUp(XK_r);
        EXPECT_FALSE(clockBeginsWith(stillHeld, "00:00:")) << "held R started the race again";
    }

    void closeAndExpectNothingSaved()
    {
        ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
        EXPECT_FALSE(std::filesystem::exists(folder.path() / tolvenkix::highScoreFileName))
            << "an abandoned race was saved";
    }

    std::optional<Screenshot> startPicture;
    std::optional<GameLook> look;
};

TEST_F(NewRace, RAfterDrivingShowsTheStartAgain)
{
    ASSERT_NO_FATAL_FAILURE(startAndRemember());
    // Turned a little at rest, then driven off along the straight, so that heading, position and speed all
    // differ from the start's; the world below the car slides right as it drives left.
    turnAtRestTo(*look, carStart, 168.0, 8.0);
    holdUntil(XK_Up, "driven-off",
              [&](const Screenshot& shot) { return horizontalShift(*startPicture, shot, lowerTrackBand, 400) >= 60; });
    const Screenshot driven = freshFrame("driven");
    ASSERT_GT(differingOutsideTheClock(*startPicture, driven), 1000u) << "the car did not move";
    ASSERT_TRUE(clockBeginsWith(driven, "00:")) << "the clock is not where the test reads it";
    ASSERT_FALSE(clockBeginsWith(driven, "00:00:"));

    expectOneNewRaceWhileRIsHeld();
    closeAndExpectNothingSaved();
}

TEST_F(NewRace, RGetsACarStuckInAWallOut)
{
    ASSERT_NO_FATAL_FAILURE(startAndRemember());
    // Turned at rest to face the top wall, then driven into it and left to come to rest there. Anywhere
    // between up-left and up-right meets the same wall.
    turnAtRestTo(*look, carStart, 270.0, 25.0);
    // Held on with its nose in the wall (the red outline), the car keeps its speed and goes on into the
    // wall until the wall's line, outlined in red, stands beneath it: the car is then deep in the wall
    // above the circuit, where the points ahead of it and behind it are both wall. Let go, it coasts on.
    holdUntil(XK_Up, "deep-in-the-wall",
              [](const Screenshot& shot) { return shot.countPixels(wallBeneathTheCar, isRed) > 2000u; });
    const int restingWidth = readoutWidth(*startPicture);
    // At rest when the readout reads "0 km/h" again, as at the start, or rocking between 1 and -1 km/h:
    // coasting applies its step whole, even across zero, which may leave it so. Read on its colour
    // alone, as the walls behind it are those of wherever the car came to rest.
    waitForFrame("resting-in-the-wall", [&](const Screenshot& shot) {
        for (const float speed : {0.0f, 1.5f, -1.5f}) {
            const tolvenkix::SpeedReadout resting = tolvenkix::speedReadout(speed);
            const Screenshot alone = speed < 0.0f ? shot.blueAlone(speedArea) : shot.greenAlone(speedArea);
            if (View(*look, alone, nowhere).shows(resting.text, resting.characterSize, speedOrigin))
                return true;
        }
        return false;
    });

    // Stuck: held long enough for a free car to reach three digits, neither key speeds it up or reverses
    // it, and each lights the circuit's red outline. Coasting may leave it creeping at a pixel a second.
    for (const auto& [key, duration] : {std::pair{KeySymbol{XK_Up}, 3500ms}, std::pair{KeySymbol{XK_Down}, 2500ms}}) {
        x11.keyDown(key);
        std::this_thread::sleep_for(duration);
        const Screenshot held = freshFrame("stuck-held");
        x11.keyUp(key);
        EXPECT_LE(readoutWidth(held), restingWidth + characterWidth * 3 / 2) << "key " << key << " moved the car";
        EXPECT_GT(held.countPixels(held.whole(), isRed), 1000u) << "no outline";
    }

    expectOneNewRaceWhileRIsHeld();
    closeAndExpectNothingSaved();
}

} // namespace
