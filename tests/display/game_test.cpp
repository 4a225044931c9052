/*
 * Runs a whole Game, with its real window, font and music, by setting its public members and then
 * calling one of its steps. The lap check and the race progress are called directly with chosen
 * times, while the tests of drawing call prepareRun once, then runFrame, and read back the texts
 * the frame left. Lap scores, quadrant log, lap start and penalty are the shared state: a
 * completed lap turns them into a score and resets them for the next. Expected overlay lines come
 * from the tolvenkix line functions, so those checks compare the kept texts with the present
 * state. Missing media end the process, so that case builds Game in a child process.
 */
#include "game.hpp"

#include "driving.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "track_map.hpp"

#include "files.hpp"
#include "x11_session.hpp"

#include <SFML/System/Err.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using tolvenkix::testing::TestFolder;
using tolvenkix::testing::X11Session;
using Log = std::vector<tolvenkix::QuadrantMark>;

// The folder is declared before the game, so it is made first and destroyed last: the game needs
// its font and music in place while it is being built. GoogleTest makes a new fixture for each
// test, so no lap, score or penalty carries over.
class GameTest : public ::testing::Test {
protected:
    TestFolder folder;
    Game game;
};

TEST_F(GameTest, IsAssembledReadyToRace)
{
    EXPECT_EQ(game.windowWidth, 1000);
    EXPECT_EQ(game.windowHeight, 800);
    ASSERT_TRUE(game.window.isOpen());
    EXPECT_EQ(game.window.getSize(),
              sf::Vector2u(static_cast<unsigned>(game.windowWidth), static_cast<unsigned>(game.windowHeight)));

    EXPECT_FALSE(game.font.getInfo().family.empty());
    EXPECT_EQ(game.speedText.getFont(), &game.font);
    EXPECT_TRUE(game.speedText.getString().isEmpty());

    EXPECT_EQ(game.trackText.getFont(), &game.font);
    EXPECT_EQ(game.trackText.getCharacterSize(), 24u);
    EXPECT_EQ(game.trackText.getFillColor(), sf::Color::White);
    EXPECT_EQ(game.trackText.getOutlineColor(), sf::Color::Red);
    EXPECT_EQ(game.trackText.getOutlineThickness(), 0.0f);
    EXPECT_EQ(game.trackText.getPosition(), sf::Vector2f(0.0f, 0.0f));

    EXPECT_EQ(game.clockText.getFont(), &game.font);
    EXPECT_EQ(game.clockText.getCharacterSize(), tolvenkix::readoutCharacterSize);
    EXPECT_EQ(game.clockText.getFillColor(), sf::Color::White);

    EXPECT_EQ(game.racecar.getX(), 1000.0f);
    EXPECT_EQ(game.racecar.getY(), 80.0f);
    EXPECT_EQ(game.racecar.getDrawable().getRotation(), 180.0f);
    // The heading is in radians and not quite the glyph's 180 degrees: 3.13 radians is about 179.3
    // degrees.
    EXPECT_FLOAT_EQ(game.racecar.getRotation(), 3.13f);
    EXPECT_EQ(game.racecar.getSpeed(), 0.0f);

    // The log opens with a mark for quadrant 1, where the car starts, so the first crossing adds
    // the second mark.
    EXPECT_EQ(game.quadrantLog, (Log{{1, "00:00:000"}}));
    EXPECT_FALSE(game.lapComplete);
    EXPECT_EQ(game.lapStartMs, 0u);
    EXPECT_EQ(game.highScoreFile, "high_scores.txt");
    EXPECT_TRUE(game.highScores.empty());
    EXPECT_TRUE(game.lapScores.empty());
    EXPECT_EQ(game.penaltyFactor, 1.0f);
    EXPECT_EQ(game.music.getStatus(), sf::Music::Playing);
    EXPECT_FLOAT_EQ(game.music.getVolume(), 50.0f);
    EXPECT_FALSE(game.music.getLoop());
    EXPECT_EQ(game.trackMap, tolvenkix::trackPicture());
    EXPECT_TRUE(game.isRacing());
}

TEST_F(GameTest, RunSetUpCentresTheCameraOnTheCarAndLoopsTheMusic)
{
    game.prepareRun();
    const sf::View& camera = game.window.getView();
    EXPECT_EQ(camera.getCenter(), sf::Vector2f(1000.0f, 80.0f));
    EXPECT_EQ(camera.getSize(),
              sf::Vector2f(static_cast<float>(tolvenkix::viewWidth), static_cast<float>(tolvenkix::viewHeight)));
    EXPECT_TRUE(game.music.getLoop());
}

TEST_F(GameTest, LapCheckScoresARouteAndStartsTheNextLap)
{
    // The route that counts as a lap is 1, 2, 1, 2, 3, 4, 1. Its score is 100000 less the lap's
    // milliseconds times the penalty: 100000 - 45000 x 1.5 = 32500.
    game.quadrantLog = {{1, "00:00:000"}, {2, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}, {1, "00:45:00"}};
    game.penaltyFactor = 1.5f;
    game.determineLap(45000, "00:45:00");
    EXPECT_TRUE(game.lapComplete);
    EXPECT_EQ(game.lapScores, (std::vector<std::uint32_t>{32500}));
    // The mark that closed this lap also opens the next one, so it stays while the others go.
    EXPECT_EQ(game.quadrantLog, (Log{{1, "00:45:00"}}));
    EXPECT_EQ(game.lapStartMs, 45000u);
    EXPECT_EQ(game.penaltyFactor, 1.0f);

    // The next lap is timed from the end of the last one.
    game.quadrantLog = {{1, "x"}, {2, "x"}, {1, "x"}, {2, "x"}, {3, "x"}, {4, "x"}, {1, "01:45:00"}};
    // This lap lasted 105000 - 45000 = 60000 ms, and with the penalty back at 1 it scores 100000 -
    // 60000 = 40000.
    game.determineLap(105000, "01:45:00");
    EXPECT_EQ(game.lapScores, (std::vector<std::uint32_t>{32500, 40000}));
}

TEST_F(GameTest, LapCheckLeavesAnIncompleteOrStrayedLapAlone)
{
    const Log incomplete = {{1, "a"}, {2, "b"}, {1, "c"}, {2, "d"}, {3, "e"}, {4, "f"}};
    // The log ends with the full scoring route, but a detour through quadrant 4 comes before it:
    // the whole log has to match, not just its tail.
    const Log strayed = {{1, "a"}, {4, "b"}, {1, "c"}, {2, "d"}, {1, "e"}, {2, "f"}, {3, "g"}, {4, "h"}, {1, "i"}};
    for (const Log& log : {incomplete, strayed}) {
        game.quadrantLog = log;
        game.penaltyFactor = 1.2f;
        game.determineLap(5000, "00:05:00");
        EXPECT_FALSE(game.lapComplete);
        EXPECT_EQ(game.quadrantLog, log);
        EXPECT_TRUE(game.lapScores.empty());
        EXPECT_EQ(game.lapStartMs, 0u);
        EXPECT_EQ(game.penaltyFactor, 1.2f);
    }
}

TEST_F(GameTest, RaceProgressStampsTheClockAndMarksNewQuadrantsOnly)
{
    // 1007 ms is 1 second and 7 ms, and the clock pads the milliseconds to two digits, not three.
    // The car is still in quadrant 1, so no mark is added.
    game.updateRaceProgress(sf::milliseconds(1007));
    EXPECT_EQ(game.clockText.getString().toAnsiString(), "00:01:07");
    EXPECT_EQ(game.quadrantLog.size(), 1u);

    game.racecar.setPosition(100.0f, 600.0f);
    game.updateRaceProgress(sf::milliseconds(2500));
    // The car is still in quadrant 2, so this call moves the clock on but leaves the mark at the
    // time of entry, 2500 ms.
    game.updateRaceProgress(sf::milliseconds(2600));
    EXPECT_EQ(game.quadrantLog, (Log{{1, "00:00:000"}, {2, "00:02:500"}}));
    EXPECT_EQ(game.clockText.getString().toAnsiString(), "00:02:600");
}

TEST_F(GameTest, EachFrameShowsTheTrackMapAsItStands)
{
    game.prepareRun();
    game.runFrame(0.03f);
    EXPECT_EQ(game.trackText.getString(), sf::String(tolvenkix::trackPicture()));

    // A change of one character, of the length, or to bytes beyond ASCII shows on the next frame,
    // converted as sf::Text converts a std::string.
    game.trackMap[200] = '#';
    game.runFrame(0.03f);
    EXPECT_EQ(game.trackText.getString(), sf::String(game.trackMap));
    game.trackMap = "short";
    game.runFrame(0.03f);
    EXPECT_EQ(game.trackText.getString().toAnsiString(), "short");
    game.trackMap = "shor\xe9";
    game.runFrame(0.03f);
    // Both sides go through the same conversion, so the check does not depend on which character
    // the locale gives for the last byte.
    EXPECT_EQ(game.trackText.getString(), sf::String(game.trackMap));
    game.trackMap = "short";
    game.runFrame(0.03f);
    EXPECT_EQ(game.trackText.getString().toAnsiString(), "short");
}

// Each overlay line is drawn with a text kept in the game, which follows the line it draws.
void expectTextsShow(const std::vector<sf::Text>& texts, const std::vector<tolvenkix::OverlayLine>& lines,
                     const sf::Font& font, unsigned characterSize)
{
    // The loop below indexes both lists, so a difference in size has to end this helper first.
    ASSERT_EQ(texts.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(texts[i].getString().toAnsiString(), lines[i].text);
        EXPECT_EQ(texts[i].getPosition(), lines[i].position);
        // An sf::Text points to its font instead of holding a copy, so the address has to be that
        // of the game's own font.
        EXPECT_EQ(texts[i].getFont(), &font);
        EXPECT_EQ(texts[i].getCharacterSize(), characterSize);
        EXPECT_EQ(texts[i].getFillColor(), sf::Color::White);
    }
}

TEST_F(GameTest, OverlayTextsFollowTheirLinesFromFrameToFrame)
{
    game.prepareRun();
    // Works out the expected lines anew on each call from the present laps, log and car position,
    // so a result must not be kept from one frame to the next.
    const auto savedTimes = [&] {
        return tolvenkix::savedTimesLines(game.lapScores, game.quadrantLog, {game.racecar.getX(), game.racecar.getY()});
    };
    game.runFrame(0.03f);
    expectTextsShow(game.savedTimes.drawnTexts(), savedTimes(), game.font, tolvenkix::savedTimesCharacterSize);
    EXPECT_EQ(game.savedTimes.drawnTexts().size(), 1u);

    game.lapScores = {500, 70000};
    game.runFrame(0.03f);
    expectTextsShow(game.savedTimes.drawnTexts(), savedTimes(), game.font, tolvenkix::savedTimesCharacterSize);
    // Fewer laps than in the frame before: a text left over from the longer list would fail the
    // size check.
    game.lapScores = {500};
    game.quadrantLog = {{1, "00:09:000"}};
    game.runFrame(0.03f);
    expectTextsShow(game.savedTimes.drawnTexts(), savedTimes(), game.font, tolvenkix::savedTimesCharacterSize);
    EXPECT_TRUE(game.raceEnd.lineTexts().empty());

    // The end screen, with the table as already saved.
    game.lapScores = {500, 70000, 60000};
    game.highScores = {80000, 70000, 60000};
    game.raceEnd.markRecorded();
    game.runFrame(0.03f);
    const sf::Vector2f car(game.racecar.getX(), game.racecar.getY());
    // The 60000 is the last entry of lapScores as assigned above, not the largest, which is 70000.
    expectTextsShow(game.raceEnd.lineTexts(), tolvenkix::endGameLines(60000, game.highScores, car), game.font,
                    tolvenkix::endGameCharacterSize);
    expectTextsShow(game.savedTimes.drawnTexts(), savedTimes(), game.font, tolvenkix::savedTimesCharacterSize);
    // Just the table changes here, not the laps, and the end screen still has to follow it.
    game.highScores = {90000};
    game.runFrame(0.03f);
    expectTextsShow(game.raceEnd.lineTexts(), tolvenkix::endGameLines(60000, game.highScores, car), game.font,
                    tolvenkix::endGameCharacterSize);
}

const sf::Vector2f speedReadoutOffset(tolvenkix::leftColumnOffsetX, tolvenkix::speedReadoutOffsetY);

// One point in each quadrant, well inside it.
const sf::Vector2f quadrantPoint[] = {{}, {1000.0f, 80.0f}, {100.0f, 600.0f}, {2000.0f, 600.0f}, {2000.0f, 100.0f}};
// With the opening mark for quadrant 1 these six crossings make the full route 1, 2, 1, 2, 3, 4,
// 1.
const int routeAfterStart[] = {2, 1, 2, 3, 4, 1};

TEST_F(GameTest, ThreeLapsThroughTheFrameLoopFinishTheRace)
{
    game.prepareRun();
    X11Session keys;
    for (int lap = 1; lap <= 3; ++lap) {
        SCOPED_TRACE(lap);
        for (const int quadrant : routeAfterStart) {
            // Checked before every frame, so the race may end in the very last crossing of lap 3
            // and no sooner.
            ASSERT_TRUE(game.isRacing());
            // Quadrants are numbered from 1, so entry 0 of the table is padding that lets the
            // number serve as the index.
            const sf::Vector2f point = quadrantPoint[quadrant];
            game.racecar.setPosition(point.x, point.y);
            if (lap == 2) {
                // A lap ridden with an outsized penalty is worth nothing.
                game.penaltyFactor = 1e9f;
                // The lap needs a length above 0 ms, since 0 times any penalty is 0 and would
                // score the full 100000. Six sleeps of 5 ms make the product far larger than
                // 100000, and the score stops at 0.
                sf::sleep(sf::milliseconds(5));
            }
            game.runFrame(0.03f);
        }
        if (lap < 3) {
            EXPECT_EQ(game.lapScores.size(), static_cast<std::size_t>(lap));
            // The car is at rest, so the frame leaves it where it was put and the readout is
            // placed from that point.
            EXPECT_EQ(game.speedText.getPosition(), quadrantPoint[1] + speedReadoutOffset);
        }
        if (lap == 2) {
            EXPECT_GT(game.lapScores[0], 90000u);
            EXPECT_EQ(game.lapScores[1], 0u);
        }
    }

    // The frame that scored the third lap already skipped the controls and showed the end screen.
    ASSERT_EQ(game.lapScores.size(), 3u);
    EXPECT_FALSE(game.isRacing());
    // Ending the race sorted the laps in ascending order, so the worthless second lap is now first
    // and the best one last.
    EXPECT_EQ(game.lapScores[0], 0u);
    EXPECT_LE(game.lapScores[1], game.lapScores[2]);
    // The folder held no score file, so the table has a single entry: the best lap, not all three.
    EXPECT_EQ(game.highScores, (std::vector<std::int32_t>{static_cast<std::int32_t>(game.lapScores[2])}));
    EXPECT_TRUE(std::filesystem::exists(tolvenkix::highScoreFileName));
    const sf::Vector2f finish = quadrantPoint[1];
    // The readout still stands where the frame before put it, in quadrant 4, because the last
    // frame did not place it again.
    EXPECT_EQ(game.speedText.getPosition(), quadrantPoint[4] + speedReadoutOffset);
    expectTextsShow(game.raceEnd.hintTexts(),
                    {tolvenkix::endGameHintLine(tolvenkix::defaultKeyBindings(), quadrantPoint[1])}, game.font,
                    tolvenkix::endGameHintCharacterSize);

    // The finished race no longer answers to the keys or the clock.
    const std::string clock = game.clockText.getString().toAnsiString();
    const Log log = game.quadrantLog;
    keys.keyDown(XK_Up);
    keys.keyDown(XK_Left);
    // Several frames with the keys held, so that even a small change per frame would add up and
    // show below.
    for (int i = 0; i < 5; ++i)
        game.runFrame(0.03f);
    keys.releaseAllArrowKeys();
    EXPECT_EQ(game.racecar.getX(), finish.x);
    EXPECT_EQ(game.racecar.getY(), finish.y);
    EXPECT_EQ(game.racecar.getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(game.racecar.getRotation(), 3.13f);
    EXPECT_EQ(game.clockText.getString().toAnsiString(), clock);
    EXPECT_EQ(game.quadrantLog, log);
    EXPECT_EQ(game.lapScores.size(), 3u);
}

TEST(GameStart, MissingMediaEndTheProcessWithOneLine)
{
    // As the game itself does, leave standard error to the game's own messages.
    sf::err().rdbuf(nullptr);
    {
        TestFolder empty(false);
        // EXPECT_EXIT builds the Game in a child process, so the exit does not end the test run.
        // The anchors make the one line the whole of standard error.
        EXPECT_EXIT(Game(), ::testing::ExitedWithCode(1), "^Failed to load font\n$");
    }
    {
        TestFolder fontOnly(false);
        // With the font in place the constructor gets as far as the music, which shows that the
        // font is loaded first.
        std::filesystem::create_symlink(tolvenkix::testing::assetsDirectory() / tolvenkix::fontFile,
                                        tolvenkix::fontFile);
        EXPECT_EXIT(Game(), ::testing::ExitedWithCode(1), "^Failed to load background music\n$");
    }
}

} // namespace
