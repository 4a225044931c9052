// A new race through the built game: R pressed through XTEST, and the window read back.

#include "x11_session.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tolvenkix::testing::ExitStatus;
using tolvenkix::testing::GameProcess;
using tolvenkix::testing::KeySymbol;
using tolvenkix::testing::Screenshot;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::WindowId;
using tolvenkix::testing::X11Session;

constexpr auto startTimeout = 30s;
constexpr auto exitTimeout = 15s;
constexpr auto frameTimeout = 10s;

// The race clock's text starts here in the window; its area holds every stamp the tests meet.
const sf::Vector2i clockOrigin(420, 50);
const sf::IntRect clockArea(410, 45, 180, 45);

// Pixels that differ anywhere but in the race clock.
std::size_t differingOutsideTheClock(const Screenshot& a, const Screenshot& b)
{
    return tolvenkix::testing::differingPixels(a, b) - tolvenkix::testing::differingPixels(a, b, clockArea);
}

// Whether the race clock begins with this text, drawn as the game draws it: a wrong digit is far off.
bool clockBeginsWith(const Screenshot& shot, const std::string& prefix)
{
    sf::Font font;
    if (!font.loadFromFile((tolvenkix::testing::assetsDirectory() / "cascaydia.otf").string()))
        throw std::runtime_error("cannot load the game's font");
    sf::Text text(prefix, font, 24);
    text.setFillColor(sf::Color::White);
    const sf::FloatRect bounds = text.getLocalBounds();
    const auto width = static_cast<unsigned>(bounds.left + bounds.width) + 1;
    const auto height = static_cast<unsigned>(bounds.top + bounds.height) + 2;
    sf::RenderTexture canvas;
    if (!canvas.create(width, height))
        throw std::runtime_error("cannot draw text off screen");
    canvas.clear(sf::Color::Black);
    canvas.draw(text);
    canvas.display();
    const sf::Image drawn = canvas.getTexture().copyToImage();
    std::size_t lit = 0;
    std::size_t mismatches = 0;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const bool expected = tolvenkix::testing::isLit(drawn.getPixel(x, y));
            const bool seen = tolvenkix::testing::isLit(
                shot.pixel(static_cast<unsigned>(clockOrigin.x) + x, static_cast<unsigned>(clockOrigin.y) + y));
            lit += expected ? 1u : 0u;
            mismatches += expected != seen ? 1u : 0u;
        }
    return lit > 100 && mismatches * 50 <= lit;
}

class NewRace : public ::testing::Test {
protected:
    void start()
    {
        game.emplace(folder.path());
        const std::optional<WindowId> found = x11.waitForWindow("TOLVENKIX", startTimeout);
        ASSERT_TRUE(found.has_value()) << "no drawn TOLVENKIX window; stderr: " << game->stderrText();
        window = *found;
        startPicture = freshFrame("start");
    }

    Screenshot freshFrame(const std::string& name)
    {
        std::optional<Screenshot> shot = x11.waitForFreshFrame(window, frameTimeout);
        if (!shot)
            throw std::runtime_error("the game drew no new frame");
        tolvenkix::testing::saveScreenshot(*shot, name);
        return *shot;
    }

    void hold(tolvenkix::testing::KeySymbol key, std::chrono::milliseconds duration)
    {
        x11.keyDown(key);
        std::this_thread::sleep_for(duration);
        x11.keyUp(key);
    }

    // R held down: the race starts again once, and looks as the game did at its start.
    void expectOneNewRaceWhileRIsHeld()
    {
        x11.keyDown(XK_r);
        const Screenshot restarted = freshFrame("new-race");
        // Equal outside the clock: the car at rest at the start, the readouts, and the list's one start mark.
        EXPECT_EQ(differingOutsideTheClock(*startPicture, restarted), 0u);
        EXPECT_TRUE(clockBeginsWith(restarted, "00:00:")) << "the clock is not below one second";
        EXPECT_FALSE(clockBeginsWith(restarted, "00:01:"));

        // Past the keyboard's repeat delay, the clock still runs from that one press.
        std::this_thread::sleep_for(1300ms);
        const Screenshot stillHeld = freshFrame("r-still-held");
        x11.keyUp(XK_r);
        EXPECT_FALSE(clockBeginsWith(stillHeld, "00:00:")) << "held R started the race again";
    }

    void closeAndExpectStatusZero()
    {
        x11.requestClose(window);
        const std::optional<ExitStatus> status = game->waitForExit(exitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        EXPECT_EQ(*status, ExitStatus::exitedWith(0)) << "stderr: " << game->stderrText();
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "high_scores.txt")) << "an abandoned race was saved";
    }

    TestFolder folder;
    X11Session x11;
    std::optional<GameProcess> game;
    WindowId window = 0;
    std::optional<Screenshot> startPicture;
};

TEST_F(NewRace, RAfterDrivingShowsTheStartAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    hold(XK_Up, 2500ms);
    hold(XK_Left, 300ms);
    const Screenshot driven = freshFrame("driven");
    ASSERT_GT(differingOutsideTheClock(*startPicture, driven), 1000u) << "the car did not move";
    ASSERT_TRUE(clockBeginsWith(driven, "00:0")) << "the clock is not where the test reads it";
    ASSERT_FALSE(clockBeginsWith(driven, "00:00:"));

    expectOneNewRaceWhileRIsHeld();
    closeAndExpectStatusZero();
}

TEST_F(NewRace, RGetsACarStuckInAWallOut)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Turned to face the top wall at rest, then driven into it and left to come to rest there.
    hold(XK_Right, 920ms);
    hold(XK_Up, 2500ms);
    std::this_thread::sleep_for(800ms);

    // Stuck: neither key moves the car, and each lights the circuit's red outline.
    const Screenshot stuck = freshFrame("stuck");
    for (const tolvenkix::testing::KeySymbol key : {KeySymbol{XK_Up}, KeySymbol{XK_Down}}) {
        x11.keyDown(key);
        std::this_thread::sleep_for(500ms);
        const Screenshot held = freshFrame("stuck-held");
        x11.keyUp(key);
        EXPECT_EQ(differingOutsideTheClock(stuck, held), 0u) << "key " << key << " moved the car";
        EXPECT_GT(held.countPixels(held.whole(), tolvenkix::testing::isRed), 1000u) << "no outline";
    }

    expectOneNewRaceWhileRIsHeld();
    closeAndExpectStatusZero();
}

} // namespace
