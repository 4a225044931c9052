// New races and the music switch on a real game, with real key presses on the test's own display.

#include "game.hpp"

#include "ghost.hpp"
#include "ghost_run.hpp"
#include "high_scores.hpp"
#include "race_rules.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tolvenkix::testing::KeySymbol;
using tolvenkix::testing::readFile;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;
using Log = std::vector<tolvenkix::QuadrantMark>;

constexpr float frame = 0.03f;
const Log startLog = {{1, "00:00:000"}};
// The lap route but its last mark; the car at the start is in quadrant 1, so the next frame completes the lap.
const Log lapButItsLastMark = {{1, "00:00:000"}, {2, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}};

class GameNewRace : public ::testing::Test {
protected:
    void SetUp() override { game.prepareRun(); }

    // A key pressed and released; the game's next frame takes its events.
    void press(KeySymbol key) { tolvenkix::testing::pressKey(keys, game, key); }

    // A race that ends in the next frame's end screen, with these lap points.
    void finishRace(std::vector<std::uint32_t> laps)
    {
        game.lapScores = std::move(laps);
        game.runFrame(frame);
        ASSERT_TRUE(game.raceEnd.isRecorded());
    }

    void expectFreshRace(const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(game.quadrantLog, startLog);
        EXPECT_TRUE(game.lapScores.empty());
        EXPECT_FALSE(game.lapComplete);
        EXPECT_EQ(game.lapStartMs, 0u);
        EXPECT_EQ(game.penaltyFactor, 1.0f);
        EXPECT_TRUE(game.highScores.empty());
        EXPECT_TRUE(game.isRacing());

        // Each race feature a fresh value; the run against the ghost against the ghost file as it is now,
        // one mark and one sample at the car's start.
        EXPECT_TRUE(game.pause == tolvenkix::RacePause());
        EXPECT_TRUE(game.circuitList == tolvenkix::CircuitList());
        EXPECT_TRUE(game.raceEnd == tolvenkix::RaceEnd());
        EXPECT_TRUE(game.notices == tolvenkix::RaceNotices());
        const tolvenkix::Circuit& circuit = game.circuits.current();
        EXPECT_TRUE(
            game.ghost.run() ==
            tolvenkix::startGhostRun(tolvenkix::readGhostFile(circuit.ghostFile, circuit.tag).ghost, 1,
                                     {0, game.racecar.getX(), game.racecar.getY(), game.racecar.getGlyphRotation()}));
    }

    TestFolder folder;
    std::filesystem::path scores = folder.path() / tolvenkix::highScoreFileName;
    Game game;
    X11Session keys;
};

TEST_F(GameNewRace, RStartsANewRaceFromTheStateOfAFreshStartWithoutLoadingAnything)
{
    // A race run to its end and beyond: moved, turned, penalised, outlined, scored and recorded.
    game.racecar.accelerate(5.0f);
    game.racecar.steer(0.4f, 1.0f);
    game.racecar.update(0.5f);
    game.racecar.setRotation(33.0f);
    game.penaltyFactor = 1.7f;
    game.trackText.setOutlineThickness(6.0f);
    game.lapStartMs = 81234;
    game.lapComplete = true;
    game.quadrantLog = {{1, "01:21:234"}, {2, "01:30:000"}};
    game.runFrame(frame);
    // Paused, with the list of the circuits opened, moved in, drawn and closed again.
    for (const sf::Keyboard::Key key : {sf::Keyboard::P, sf::Keyboard::Tab, sf::Keyboard::Down})
        game.handleKeyPress(key);
    game.runFrame(frame);
    ASSERT_TRUE(game.circuitList.isShown());
    ASSERT_FALSE(game.circuitList.drawnTexts().empty());
    game.handleKeyPress(sf::Keyboard::Tab);
    ASSERT_TRUE(game.pause.isPaused());
    ASSERT_FALSE(game.circuitList.isShown());
    ASSERT_NO_FATAL_FAILURE(finishRace({61000, 70000, 65000}));
    const std::string recorded = readFile(scores);
    ASSERT_EQ(recorded, "70000\n");
    // Every feature a race changes, as a long race may leave it; and the player's own choices.
    game.raceEnd.noteScoreFileRead(false);
    game.raceEnd.awardMedal("Gold: author at 69.490 s, 1.000 s to go");
    game.notices.noteScoresSaved({false, "Permission denied"});
    tolvenkix::GhostRun run = tolvenkix::startGhostRun(tolvenkix::Ghost(), 1, {});
    run.lap.marks.resize(5);
    run.lap.path.resize(900);
    run.raceTimeMs = 95000;
    run.lapTimeMs = 14000;
    run.split = 412;
    run.splitShownAtMs = 94000;
    run.recordedLaps.resize(3);
    game.ghost.startRace(run);
    ASSERT_FALSE(game.raceEnd.lineTexts().empty());
    // G twice: past the driver's ghost to none.
    game.handleKeyPress(sf::Keyboard::G);
    game.handleKeyPress(sf::Keyboard::G);
    ASSERT_FALSE(game.ghost.isShown());
    // What a fresh value is compared with below tells these from a fresh one.
    ASSERT_FALSE(game.pause == tolvenkix::RacePause());
    ASSERT_FALSE(game.circuitList == tolvenkix::CircuitList());
    ASSERT_FALSE(game.raceEnd == tolvenkix::RaceEnd());
    ASSERT_FALSE(game.notices == tolvenkix::RaceNotices());
    ASSERT_FALSE(game.ghost.run() == tolvenkix::startGhostRun(std::nullopt, 1, {}));

    // Neither the font nor the music can be loaded again.
    std::filesystem::remove(folder.path() / "cascaydia.otf");
    std::filesystem::remove(folder.path() / "background_music.wav");
    press(XK_r);
    game.runFrame(frame);

    expectFreshRace("after R");
    EXPECT_EQ(readFile(scores), recorded) << "the new race touched the file";
    EXPECT_FALSE(game.ghost.isShown()) << "the choice G made lasts from race to race";
    EXPECT_LT(game.raceClock.getElapsedTime(), sf::seconds(1));
    EXPECT_EQ(game.trackText.getOutlineThickness(), 0.0f);
    EXPECT_TRUE(game.raceEnd.lineTexts().empty());
    EXPECT_EQ(game.music.getStatus(), sf::Music::Playing);

    // A game just started, after its first frame, is in the same state.
    std::filesystem::create_symlink(tolvenkix::testing::assetsDirectory() / "cascaydia.otf", "cascaydia.otf");
    std::filesystem::create_symlink(tolvenkix::testing::assetsDirectory() / "background_music.wav",
                                    "background_music.wav");
    Game fresh;
    fresh.prepareRun();
    fresh.runFrame(frame);
    EXPECT_EQ(game.racecar.getX(), fresh.racecar.getX());
    EXPECT_EQ(game.racecar.getY(), fresh.racecar.getY());
    EXPECT_EQ(game.racecar.getRotation(), fresh.racecar.getRotation());
    EXPECT_EQ(game.racecar.getDrawable().getRotation(), fresh.racecar.getDrawable().getRotation());
    EXPECT_EQ(game.racecar.getSpeed(), fresh.racecar.getSpeed());
    EXPECT_EQ(game.speedText.getString(), fresh.speedText.getString());
    EXPECT_EQ(game.speedText.getCharacterSize(), fresh.speedText.getCharacterSize());
    EXPECT_EQ(game.speedText.getFillColor(), fresh.speedText.getFillColor());
    EXPECT_EQ(game.speedText.getPosition(), fresh.speedText.getPosition());
    EXPECT_EQ(game.clockText.getPosition(), fresh.clockText.getPosition());
    EXPECT_EQ(game.clockText.getString().substring(0, 6), "00:00:");
    EXPECT_EQ(game.view.getCenter(), fresh.view.getCenter());
    EXPECT_EQ(game.view.getSize(), fresh.view.getSize());
    EXPECT_EQ(game.window.getView().getCenter(), fresh.window.getView().getCenter());
    EXPECT_EQ(game.savedTimes.drawnTexts().size(), fresh.savedTimes.drawnTexts().size());
}

TEST_F(GameNewRace, ARaceScoredInTheFrameOfRIsRecordedBeforeTheNewRace)
{
    tolvenkix::testing::writeFile(scores, "900\n");
    game.lapScores = {40000, 50000};
    game.quadrantLog = lapButItsLastMark;
    press(XK_r);
    // The race progress scores the third lap, then the events start the new race.
    game.runFrame(frame);

    expectFreshRace("after the finishing frame");
    const std::string saved = readFile(scores);
    ASSERT_EQ(saved.size(), 10u) << saved;
    EXPECT_GE(std::stoi(saved.substr(0, 5)), 99000) << saved;
    EXPECT_EQ(saved.substr(5), "\n900\n");
}

TEST_F(GameNewRace, EnterStartsANewRaceOnlyOnceTheRaceIsOverAndTheNextRaceReadsTheFileAfresh)
{
    game.lapScores = {500};
    const Log racing = {{1, "00:00:000"}, {2, "00:03:000"}, {1, "00:05:000"}};
    game.quadrantLog = racing;
    press(XK_Return);
    game.runFrame(frame);
    EXPECT_EQ(game.lapScores, (std::vector<std::uint32_t>{500}));
    EXPECT_EQ(game.quadrantLog, racing);

    ASSERT_NO_FATAL_FAILURE(finishRace({10000, 30000, 20000}));
    EXPECT_EQ(readFile(scores), "30000\n");
    // Another game finishes a race meanwhile.
    tolvenkix::testing::writeFile(scores, "30000\n25000\n");
    press(XK_Return);
    game.runFrame(frame);
    expectFreshRace("after Enter");

    ASSERT_NO_FATAL_FAILURE(finishRace({15000, 27000, 5000}));
    EXPECT_EQ(game.highScores, (std::vector<std::int32_t>{30000, 27000, 25000}));
    EXPECT_EQ(readFile(scores), "30000\n27000\n25000\n");
}

TEST_F(GameNewRace, MSilencesTheMusicAndBringsItBackWhileTheStreamPlaysOn)
{
    ASSERT_FLOAT_EQ(game.music.getVolume(), 50.0f);
    press(XK_m);
    game.runFrame(frame);
    EXPECT_FLOAT_EQ(game.music.getVolume(), 0.0f);
    EXPECT_EQ(game.music.getStatus(), sf::Music::Playing);
    const sf::Time mutedAt = game.music.getPlayingOffset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (game.music.getPlayingOffset() <= mutedAt && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(game.music.getPlayingOffset(), mutedAt) << "the stream stopped while muted";

    // A new race keeps the choice.
    press(XK_r);
    game.runFrame(frame);
    EXPECT_FLOAT_EQ(game.music.getVolume(), 0.0f);

    const sf::Time unmutedAt = game.music.getPlayingOffset();
    press(XK_m);
    game.runFrame(frame);
    EXPECT_FLOAT_EQ(game.music.getVolume(), 50.0f);
    EXPECT_EQ(game.music.getStatus(), sf::Music::Playing);
    EXPECT_GE(game.music.getPlayingOffset(), unmutedAt) << "the music started over";
}

} // namespace
