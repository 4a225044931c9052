// The pause, the keyboard focus and a late frame, through the built game's window.

#include "running_game.hpp"

#include "screen_reading.hpp"

#include "driving.hpp"
#include "media.hpp"
#include "pause.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include <signal.h>

namespace {

using namespace std::chrono_literals;
using namespace tolvenkix::testing;

const sf::Vector2i carStart(1000, 80);
// The window point where the race clock's text begins, the car being at the window's centre.
const sf::Vector2i clockTextAt(carOnScreen.x + static_cast<int>(tolvenkix::clockReadoutOffsetX),
                               carOnScreen.y + static_cast<int>(tolvenkix::clockReadoutOffsetY));
// Track lettering below the car, clear of every readout and of the pause's panel.
const sf::IntRect lowerTrackBand(0, 560, 1000, 160);
const sf::IntRect topWallRow(0, 320, 1000, 30);

class Pause : public RunningGame {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(font.loadFromFile((assetsDirectory() / tolvenkix::fontFile).string()));
        ASSERT_NO_FATAL_FAILURE(start());
    }

    void tap(KeySymbol key)
    {
        x11.keyDown(key);
        x11.keyUp(key);
    }

    // Where a pause line drawn centred at its place begins, as the game lays it out.
    [[nodiscard]] sf::Vector2i pauseLineAt(const char* line, unsigned size, float offsetY) const
    {
        const sf::Text text(line, font, size);
        const sf::FloatRect bounds = text.getLocalBounds();
        return {static_cast<int>(std::lround(static_cast<float>(carOnScreen.x) - bounds.left - bounds.width / 2.0f)),
                static_cast<int>(
                    std::lround(static_cast<float>(carOnScreen.y) + offsetY - bounds.top - bounds.height / 2.0f))};
    }

    // Each pause line as the game lays it out, matched more loosely than the readouts: the panel behind the
    // text leaves the circuit dimly lit around its glyphs. A picture without the line misses all its pixels.
    [[nodiscard]] bool showsPauseLine(const View& view, const char* line, unsigned size, float offsetY) const
    {
        const View::Likeness likeness = view.likeness(line, size, pauseLineAt(line, size, offsetY));
        return likeness.textPixels >= 100 && likeness.mismatches * 3 <= likeness.textPixels;
    }

    [[nodiscard]] bool showsPause(const Screenshot& shot) const
    {
        const View view(look, shot, carStart);
        return showsPauseLine(view, tolvenkix::pauseTitle, tolvenkix::pauseTitleCharacterSize,
                              tolvenkix::pauseTitleOffsetY) &&
               showsPauseLine(view, tolvenkix::pauseHint(sf::Keyboard::P).c_str(), tolvenkix::pauseHintCharacterSize,
                              tolvenkix::pauseHintOffsetY);
    }

    // The first picture that shows the pause, saved under the name; a fatal failure when none comes.
    Screenshot waitForPause(const std::string& name)
    {
        const auto deadline = std::chrono::steady_clock::now() + frameTimeout;
        do {
            const std::optional<Screenshot> shot = x11.capture(window);
            if (shot && showsPause(*shot)) {
                saveScreenshot(*shot, name);
                return *shot;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        throw std::runtime_error("the game did not show its pause: " + name);
    }

    // The seconds of the race clock, which stays under a minute in these tests.
    [[nodiscard]] std::optional<long> clockSeconds(const Screenshot& shot) const
    {
        return View(look, shot, carStart).numberAfter("00:", tolvenkix::readoutCharacterSize, clockTextAt);
    }

    // The first frame whose world below the car has slid right by the distance since the picture: the
    // car driven on, as it drives left along the top straight.
    Screenshot waitUntilDrivenFrom(const Screenshot& from, int distance, const std::string& name)
    {
        return waitForFrame(
            name, [&](const Screenshot& shot) { return horizontalShift(from, shot, lowerTrackBand, 400) >= distance; });
    }

    // A picture as it is now, some time after the last one; the game runs about 28 frames a second.
    Screenshot captureAfter(std::chrono::milliseconds wait)
    {
        std::this_thread::sleep_for(wait);
        const std::optional<Screenshot> shot = x11.capture(window);
        if (!shot)
            throw std::runtime_error("the window could not be captured");
        return *shot;
    }

    sf::Font font;
    GameLook look;
};

TEST_F(Pause, HoldsTheClockAndThePictureAndLeavesTheTimeOutOfTheRace)
{
    const Screenshot atStart = freshFrame("start");
    x11.keyDown(XK_Up);
    waitUntilDrivenFrom(atStart, 10, "driving");
    tap(XK_p);
    const auto pausedAt = std::chrono::steady_clock::now();
    const Screenshot paused = waitForPause("paused");
    const std::optional<long> secondsAtPause = clockSeconds(paused);
    ASSERT_TRUE(secondsAtPause.has_value()) << "no clock readable";

    // Up still held: nothing moves, and the clock stands still for ten seconds.
    EXPECT_EQ(differingPixels(paused, captureAfter(1s)), 0u) << "the paused picture changed with Up held";
    std::this_thread::sleep_until(pausedAt + 10s);
    EXPECT_EQ(differingPixels(paused, captureAfter(0ms)), 0u) << "the paused picture changed";

    tap(XK_p);
    const std::optional<Screenshot> going = x11.waitForChange(window, paused, clockArea, 1, frameTimeout);
    ASSERT_TRUE(going.has_value()) << "P did not go on";
    saveScreenshot(*going, "going-on");
    EXPECT_FALSE(showsPause(*going));
    const std::optional<long> secondsAfter = clockSeconds(*going);
    ASSERT_TRUE(secondsAfter.has_value());
    EXPECT_LE(*secondsAfter, *secondsAtPause + 1) << "the ten seconds of pause were counted";
    // The car goes on driving.
    waitUntilDrivenFrom(*going, 10, "driving-on");
    x11.keyUp(XK_Up);

    closeAndExpectExit();
}

TEST_F(Pause, EscPausesAsPAndRWhilePausedStartsARunningRace)
{
    const Screenshot atStart = freshFrame("start");
    x11.keyDown(XK_Up);
    waitUntilDrivenFrom(atStart, 30, "driven-off");
    x11.keyUp(XK_Up);
    tap(XK_Escape);
    const Screenshot paused = waitForPause("paused-by-esc");
    tap(XK_Escape);
    ASSERT_TRUE(x11.waitForChange(window, paused, clockArea, 1, frameTimeout).has_value()) << "Esc did not go on";
    tap(XK_Escape);
    const Screenshot pausedAgain = waitForPause("paused-again");

    tap(XK_r);
    // The frame the game was drawing as R came may still show the pause.
    const Screenshot fresh = waitForFrame(
        "new-race-from-pause", [&](const Screenshot& shot) { return !showsPause(shot) && clockSeconds(shot) == 0L; });
    // Back on the start line: the straight's wall row is where it is at start, and the car answers Up.
    x11.keyDown(XK_Up);
    waitUntilDrivenFrom(fresh, 5, "driving-after-r");
    x11.keyUp(XK_Up);
    EXPECT_NE(differingPixels(pausedAgain, fresh, lowerTrackBand), 0u) << "R left the car where it was";

    closeAndExpectExit();
}

TEST_F(Pause, FocusElsewherePausesAndKeysThereDoNothingUntilPIsPressedBack)
{
    // The window had the focus from the start: the race runs.
    const Screenshot running = freshFrame("running-with-focus");
    EXPECT_FALSE(showsPause(running));

    x11.openOtherWindow();
    const Screenshot paused = waitForPause("paused-by-focus");
    x11.keyDown(XK_Up);
    EXPECT_EQ(differingPixels(paused, captureAfter(1s)), 0u) << "Up held in another window changed the picture";

    x11.focusWindow(window);
    EXPECT_EQ(differingPixels(paused, captureAfter(1s)), 0u) << "the focus back went on without P";
    x11.keyUp(XK_Up);

    tap(XK_p);
    const std::optional<Screenshot> going = x11.waitForChange(window, paused, clockArea, 1, frameTimeout);
    ASSERT_TRUE(going.has_value()) << "P did not go on";
    // Up drives with the focus back.
    x11.keyDown(XK_Up);
    waitUntilDrivenFrom(*going, 5, "driving-with-focus-back");
    x11.keyUp(XK_Up);

    closeAndExpectExit();
}

// Stopped for seconds with Up held, the game's next frame has that whole delay for its time.
TEST_F(Pause, AStoppedAndContinuedGameMovesTheCarAsFarAsAFewFrames)
{
    const Screenshot atStart = freshFrame("start");
    x11.keyDown(XK_Up);
    // Well under way, still on the top straight.
    waitUntilDrivenFrom(atStart, 40, "under-way");
    ASSERT_EQ(kill(game->pid(), SIGSTOP), 0);
    const Screenshot stopped = captureAfter(100ms);
    std::this_thread::sleep_for(3s);
    ASSERT_EQ(kill(game->pid(), SIGCONT), 0);
    const Screenshot continued = freshFrame("continued");
    const Screenshot later = freshFrame("continued-later");
    x11.keyUp(XK_Up);

    const std::optional<CarFix> atStop = locateCar(look, stopped, carStart, 200);
    const std::optional<CarFix> afterStop = locateCar(look, continued, carStart, 300);
    const std::optional<CarFix> afterFrames = locateCar(look, later, carStart, 300);
    ASSERT_TRUE(atStop && afterStop && afterFrames) << "the car was not found on the circuit";
    const int jump = atStop->car.x - afterStop->car.x;
    const int frames = afterStop->car.x - afterFrames->car.x;
    ASSERT_GT(atStop->car.x, carStart.x - 200) << "not on the top straight";
    ASSERT_GT(frames, 0) << "the car did not drive on";
    // Uncapped, the car would have jumped some 180 px at its 60 px/s; capped, about as far as a few frames.
    EXPECT_LE(jump, 3 * frames + 10) << "from " << atStop->car.x << " to " << afterStop->car.x << ", then "
                                     << afterFrames->car.x;
    EXPECT_GT(later.countPixels(topWallRow, isLit), 500u) << "the car left the straight";

    closeAndExpectExit();
}

} // namespace
