// The notice line on a real game: each one shown while it holds, gone once it no longer does, and
// standing clear of what else the frame draws.

#include "game.hpp"

#include "high_scores.hpp"
#include "race_notices.hpp"

#include "files.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tolvenkix::testing::Screenshot;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;

// The controls' longest step, so that two seconds take few frames.
constexpr float frame = 0.1f;
constexpr int framesPastTwoSeconds = 25;
constexpr sf::Keyboard::Key newRaceKey = sf::Keyboard::R;
// On the top straight: the first on the road, the second on its top wall.
const sf::Vector2f clearSpot(1000.0f, 80.0f);
const sf::Vector2f wallSpot(1000.0f, 50.0f);

class GameRaceNotices : public ::testing::Test {
protected:
    void SetUp() override { game.prepareRun(); }

    [[nodiscard]] std::string told() const { return game.notices.text(game.isRacing(), newRaceKey); }
    [[nodiscard]] std::string drawn() const { return game.notices.drawnText().getString().toAnsiString(); }

    // The notice drawn apart from every other text of the frame.
    void expectClearOf(const std::vector<sf::Text>& texts, const char* what) const
    {
        const sf::FloatRect notice = game.notices.drawnText().getGlobalBounds();
        for (const sf::Text& text : texts)
            EXPECT_FALSE(notice.intersects(text.getGlobalBounds()))
                << "the notice covers " << what << " \"" << text.getString().toAnsiString() << "\"";
    }

    TestFolder folder;
    Game game;
};

TEST_F(GameRaceNotices, ACarStuckInAWallIsToldAfterTwoSecondsOnScreenUntilItIsFree)
{
    game.racecar.setPosition(wallSpot.x, wallSpot.y);
    for (int i = 0; i < framesPastTwoSeconds; ++i)
        game.runFrame(frame);
    ASSERT_TRUE(game.notices.stuckInWall());
    EXPECT_EQ(game.racecar.getX(), wallSpot.x) << "the car moved";
    EXPECT_EQ(told(), "Stuck in the wall: R starts a new race");
    EXPECT_EQ(drawn(), told());
    expectClearOf({game.clockText, game.speedText}, "the readout");
    expectClearOf(game.savedTimes.drawnTexts(), "the list's line");

    // On screen: the notice's colour where the notice stands, once the window shows the frame.
    X11Session x11;
    const tolvenkix::testing::WindowId window = game.window.getSystemHandle();
    const sf::FloatRect bounds = game.notices.drawnText().getGlobalBounds();
    const sf::Vector2f viewCorner = game.view.getCenter() - game.view.getSize() / 2.0f;
    const sf::IntRect area(static_cast<int>(bounds.left - viewCorner.x), static_cast<int>(bounds.top - viewCorner.y),
                           static_cast<int>(bounds.width) + 1, static_cast<int>(bounds.height) + 1);
    const auto showsNotice = [&](const Screenshot& shot) {
        return shot.countPixels(area, tolvenkix::testing::isYellow) > 200u;
    };
    std::optional<Screenshot> shot;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(shot && showsNotice(*shot)) && std::chrono::steady_clock::now() < deadline) {
        game.runFrame(frame);
        if (x11.isViewable(window) && !x11.isWhollyOnScreen(window))
            x11.moveWindow(window, 0, 0);
        shot = x11.capture(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ASSERT_TRUE(shot) << "no picture of the window";
    tolvenkix::testing::saveScreenshot(*shot, "stuck-in-the-wall");
    EXPECT_TRUE(showsNotice(*shot)) << "no notice on screen";

    game.racecar.setPosition(clearSpot.x, clearSpot.y);
    game.runFrame(frame);
    EXPECT_FALSE(game.notices.stuckInWall());
    EXPECT_EQ(told(), "");
    EXPECT_EQ(drawn(), "");
}

TEST_F(GameRaceNotices, ALapOffTheRouteIsToldUntilANewRace)
{
    // Back and forth between quadrants 1 and 4: a lap that can no longer count, whose list grows
    // for as long as the race goes on. The car stands in quadrant 1, the last mark's.
    game.quadrantLog.clear();
    for (int i = 0; i < 12; ++i)
        game.quadrantLog.emplace_back(i % 2 == 0 ? 1 : 4, "00:01:000");
    game.quadrantLog.emplace_back(1, "00:02:000");
    game.runFrame(frame);
    ASSERT_TRUE(game.notices.lapVoid());
    EXPECT_FALSE(game.notices.stuckInWall());
    EXPECT_EQ(told(), "This lap can no longer count: R starts a new race");
    EXPECT_EQ(drawn(), told());
    expectClearOf(game.savedTimes.drawnTexts(), "the list's line");

    game.handleKeyPress(sf::Keyboard::R);
    game.runFrame(frame);
    EXPECT_FALSE(game.notices.lapVoid());
    EXPECT_EQ(drawn(), "");
}

TEST_F(GameRaceNotices, ScoresOrAGhostNotSavedAreToldOnTheEndScreenUntilTheNextRace)
{
    struct Case {
        const char* name;
        std::string folderAtPath;
        std::string notice;
    };
    const Case cases[] = {
        {"scores", tolvenkix::highScoreFileName, "High scores not saved: Is a directory"},
        {"ghost", game.circuits.current().ghostFile, "Ghost not saved: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& saved : {cases[0].folderAtPath, cases[1].folderAtPath})
            std::filesystem::remove_all(saved);
        ASSERT_TRUE(std::filesystem::create_directory(c.folderAtPath));
        // A race that recorded a lap for the ghost, over in this frame.
        tolvenkix::GhostRun run = game.ghost.run();
        run.recordedLaps.resize(1);
        run.recordedLaps.front().circuit = game.circuits.current().tag;
        run.recordedLaps.front().points = 60000;
        game.ghost.startRace(run);
        game.lapScores = {50000, 60000, 40000};
        game.runFrame(frame);
        ASSERT_TRUE(game.raceEnd.isRecorded());
        EXPECT_EQ(told(), c.notice);
        EXPECT_EQ(drawn(), told());
        for (const auto* texts : {&game.raceEnd.lineTexts(), &game.raceEnd.hintTexts(), &game.raceEnd.timeTexts(),
                                  &game.raceEnd.medalTexts(), &game.savedTimes.drawnTexts()})
            expectClearOf(*texts, "the end screen's line");
        expectClearOf({game.speedText}, "the readout");

        game.handleKeyPress(sf::Keyboard::Enter);
        game.runFrame(frame);
        EXPECT_EQ(drawn(), "");
    }
}

} // namespace
