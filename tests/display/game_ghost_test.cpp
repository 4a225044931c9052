// The ghost of the best lap on a real game: where its car stands, G, the splits, the penalty reading,
// and the ghost a race leaves behind.

#include "game.hpp"

#include "circuit_map.hpp"
#include "driving.hpp"
#include "fingerprint.hpp"
#include "ghost.hpp"
#include "ghost_race.hpp"
#include "race_rules.hpp"
#include "splits.hpp"
#include "track_map.hpp"

#include "files.hpp"
#include "game_focus.hpp"
#include "x11_session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvenkix::testing;

constexpr float frame = 0.03f;

// A ghost that leaves the start to the right, turns down into quadrant 2's side of the split and
// returns; its marks follow the lap route.
tolvenkix::Ghost knownGhost()
{
    tolvenkix::Ghost ghost;
    ghost.circuit = tolvenkix::fingerprint(tolvenkix::trackPicture());
    ghost.points = 69000;
    ghost.lapMs = 31000;
    ghost.marks = {{1, 0}, {2, 5000}, {1, 9000}, {2, 14000}, {3, 20000}, {4, 26000}, {1, 31000}};
    ghost.path = {{0, 1000.0f, 80.0f, 180.0f},
                  {1000, 1100.0f, 80.0f, 180.0f},
                  {2000, 1100.0f, 280.0f, 90.0f},
                  {31000, 1000.0f, 80.0f, 180.0f}};
    return ghost;
}

class GameGhost : public ::testing::Test {
protected:
    void SetUp() override
    {
        tolvenkix::testing::writeFile(folder.path() / tolvenkix::ghostFileName, tolvenkix::ghostText(knownGhost()));
        game.emplace();
        game->prepareRun();
    }

    // A key pressed and released, then a frame that takes its events.
    void press(KeySymbol key)
    {
        pressKey(keys, *game, key);
        game->runFrame(frame);
    }

    // The first step of a frame at this time of the race, with the car put at a world point first.
    void raceFrameAt(std::int32_t raceMs, sf::Vector2f car)
    {
        game->racecar.setPosition(car.x, car.y);
        game->updateRaceProgress(sf::milliseconds(raceMs));
    }

    TestFolder folder;
    X11Session keys;
    std::optional<Game> game;
};

TEST_F(GameGhost, StandsWhereItsPathSaysAtTheLapTimeAndGHidesAndShowsIt)
{
    ASSERT_TRUE(game->ghost.run().stored) << "the ghost file was not read at start";
    struct Case {
        std::int32_t raceMs;
        sf::Vector2f position;
        float rotation;
    };
    const Case cases[] = {
        {0, {1000.0f, 80.0f}, 180.0f},
        {500, {1050.0f, 80.0f}, 180.0f},
        {1500, {1100.0f, 180.0f}, 135.0f},
        {2000, {1100.0f, 280.0f}, 90.0f},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.raceMs);
        raceFrameAt(testCase.raceMs, {1000.0f, 80.0f});
        ASSERT_TRUE(game->ghost.drawCar(game->window, game->isRacing()));
        EXPECT_FLOAT_EQ(game->ghost.carText().getPosition().x, testCase.position.x);
        EXPECT_FLOAT_EQ(game->ghost.carText().getPosition().y, testCase.position.y);
        EXPECT_FLOAT_EQ(game->ghost.carText().getRotation(), testCase.rotation);
        EXPECT_EQ(game->ghost.carText().getString(), game->racecar.getDrawable().getString());
        EXPECT_LT(game->ghost.carText().getFillColor().a, 255);
    }

    // G: the driver's ghost, of which this folder has none; then none; then the player's again.
    press(XK_g);
    raceFrameAt(2000, {1000.0f, 80.0f});
    EXPECT_FALSE(game->ghost.drawCar(game->window, game->isRacing())) << "drawn as the driver's";
    press(XK_g);
    EXPECT_FALSE(game->ghost.isShown());
    raceFrameAt(2000, {1000.0f, 80.0f});
    EXPECT_FALSE(game->ghost.drawCar(game->window, game->isRacing())) << "drawn after G hid it";
    press(XK_g);
    raceFrameAt(2000, {1000.0f, 80.0f});
    EXPECT_TRUE(game->ghost.drawCar(game->window, game->isRacing())) << "not drawn after G came round";

    // Its lap over before the player's, the ghost is gone.
    raceFrameAt(31001, {1000.0f, 80.0f});
    EXPECT_FALSE(game->ghost.drawCar(game->window, game->isRacing()));
}

TEST_F(GameGhost, EachMarkOnTheRouteShowsTheSignedSplitUntilTheLapStrays)
{
    raceFrameAt(4588, {1000.0f, 600.0f});
    ASSERT_TRUE(game->ghost.run().split.has_value());
    EXPECT_EQ(game->ghost.splitText().getString(), "-0.412");
    EXPECT_EQ(game->ghost.splitText().getFillColor(), tolvenkix::splitAheadColor);

    raceFrameAt(10030, {1000.0f, 80.0f});
    EXPECT_EQ(game->ghost.splitText().getString(), "+1.030");
    EXPECT_EQ(game->ghost.splitText().getFillColor(), tolvenkix::splitBehindColor);
    EXPECT_EQ(game->ghost.run().splitShownAtMs, 10030u);

    // Quadrant 3 where the route goes to 2: no split, now or later in the lap.
    raceFrameAt(12000, {1300.0f, 600.0f});
    raceFrameAt(13000, {1000.0f, 600.0f});
    EXPECT_EQ(game->ghost.splitText().getString(), "+1.030");
    EXPECT_EQ(game->ghost.run().splitShownAtMs, 10030u);

    // G hides the ghost only.
    game->ghost.setChoice(tolvenkix::GhostChoice::hidden);
    EXPECT_TRUE(game->ghost.run().split.has_value());
}

TEST_F(GameGhost, ThePenaltyReadingAppearsBesideTheSpeedOnceTheFactorRises)
{
    game->runFrame(frame);
    EXPECT_TRUE(game->ghost.penaltyText().getString().isEmpty());

    game->penaltyFactor = tolvenkix::raisedPenalty(tolvenkix::raisedPenalty(1.0f));
    game->runFrame(frame);
    EXPECT_EQ(game->ghost.penaltyText().getString(), "x1.02");
    const sf::FloatRect speed = game->speedText.getGlobalBounds();
    EXPECT_GT(game->ghost.penaltyText().getPosition().x, speed.left + speed.width);
    EXPECT_EQ(game->ghost.penaltyText().getPosition().y, game->speedText.getPosition().y);
}

// Without a ghost file the game draws what it always drew, a wall's cost included.
TEST(GameWithoutGhost, ShowsNoPenaltyReading)
{
    TestFolder folder;
    Game game;
    game.prepareRun();
    ASSERT_FALSE(game.ghost.run().stored);
    game.penaltyFactor = tolvenkix::raisedPenalty(1.0f);
    game.runFrame(frame);
    EXPECT_TRUE(game.ghost.penaltyText().getString().isEmpty());
}

TEST_F(GameGhost, ARaceWhoseBestLapBeatsTheGhostReplacesItAndAWorseOneLeavesIt)
{
    const fs::path file = folder.path() / tolvenkix::ghostFileName;
    // Two laps scored; the third is completed in the next frame, from quadrant 4 back into 1.
    const auto raceWithLastLap = [&](std::int32_t lapMs) {
        game->lapScores = {10, 20};
        game->lapStartMs = 0;
        game->quadrantLog = {{1, "a"}, {2, "b"}, {1, "c"}, {2, "d"}, {3, "e"}, {4, "f"}};
        raceFrameAt(lapMs, {1000.0f, 80.0f});
        ASSERT_FALSE(game->isRacing());
        game->finishRace();
    };

    raceWithLastLap(40000);
    const std::string worse = readFile(file);
    EXPECT_EQ(worse, tolvenkix::ghostText(knownGhost())) << "a lap of fewer points replaced the ghost";

    game->startNewRace();
    raceWithLastLap(25000);
    const tolvenkix::GhostReading saved = tolvenkix::readGhostFile(file.string(), game->circuits.current().tag);
    ASSERT_TRUE(saved.ghost) << saved.problem;
    EXPECT_EQ(saved.ghost->points, tolvenkix::lapPoints(25000, 1.0f));
    EXPECT_EQ(saved.ghost->lapMs, 25000u);
    EXPECT_EQ(saved.ghost->circuit, tolvenkix::fingerprint(game->trackMap));
    ASSERT_FALSE(saved.ghost->path.empty());
    EXPECT_EQ(saved.ghost->path.back().lapMs, 25000u);
    // The new race reads the new ghost.
    game->startNewRace();
    ASSERT_TRUE(game->ghost.run().stored);
    EXPECT_EQ(game->ghost.run().stored->lapMs, 25000u);
}

// The driver's lap of the built-in circuit, shipped with the game, is the ghost where the player has
// none, in its own colour; G goes through the player's ghost, the driver's and none, and the split
// compares with the ghost raced.
TEST(GameDriverGhost, IsRacedWhereThePlayerHasNoneAndGGoesThroughThePlayersTheDriversAndNone)
{
    TestFolder folder;
    linkDriverGhosts(folder.path());
    Game game;
    game.prepareRun();
    const tolvenkix::Circuit& circuit = game.circuits.current();
    const tolvenkix::GhostReading shipped = tolvenkix::readGhostFile(
        (fs::path(tolvenkix::shippedDriverGhostFolder) / tolvenkix::ghostFileName).string(), circuit.tag);
    ASSERT_TRUE(shipped.ghost) << shipped.problem;
    const tolvenkix::Ghost& driver = *shipped.ghost;
    const tolvenkix::Ghost player = knownGhost();
    const auto raceFrameAt = [&](std::int32_t raceMs, sf::Vector2f car) {
        game.racecar.setPosition(car.x, car.y);
        game.updateRaceProgress(sf::milliseconds(raceMs));
    };
    // The ghost raced, the ghost car drawn at 1.5 s into the lap (its colour and place), and the split at a mark.
    const auto expectRaced = [&](const tolvenkix::Ghost* raced, sf::Color color, sf::Color mapDot, const char* what) {
        SCOPED_TRACE(what);
        game.startNewRace();
        ASSERT_EQ(game.ghost.run().stored.has_value(), raced != nullptr);
        raceFrameAt(1500, {1000.0f, 80.0f});
        const std::optional<sf::Vector2f> drawn = game.ghost.drawCar(game.window, game.isRacing());
        if (!game.ghost.isShown()) {
            EXPECT_FALSE(drawn);
        } else {
            ASSERT_TRUE(drawn);
            const std::optional<tolvenkix::GhostSample> pose = tolvenkix::ghostPoseAt(raced->path, 1500);
            ASSERT_TRUE(pose);
            EXPECT_FLOAT_EQ(drawn->x, pose->x);
            EXPECT_FLOAT_EQ(drawn->y, pose->y);
            EXPECT_EQ(game.ghost.carText().getFillColor(), color);
            EXPECT_EQ(game.ghost.mapDotColor(), mapDot);
        }
        raceFrameAt(4588, {1000.0f, 600.0f});
        ASSERT_TRUE(game.ghost.run().split);
        EXPECT_EQ(*game.ghost.run().split, 4588 - static_cast<std::int64_t>(raced->marks[1].lapMs));
    };
    ASSERT_EQ(game.ghost.choice(), tolvenkix::GhostChoice::shown);
    // On the map of a large circuit, its dot is the car's colour, opaque.
    sf::Color driverDot = tolvenkix::driverGhostCarColor;
    driverDot.a = 255;
    const sf::Color playerCar = tolvenkix::ghostCarColor;
    const sf::Color playerDot = tolvenkix::mapGhostColor;
    expectRaced(&driver, tolvenkix::driverGhostCarColor, driverDot, "no ghost of the player's: the driver's");

    writeFile(folder.path() / tolvenkix::ghostFileName, tolvenkix::ghostText(player));
    expectRaced(&player, playerCar, playerDot, "the player's own");
    game.handleKeyPress(sf::Keyboard::G);
    EXPECT_EQ(game.ghost.choice(), tolvenkix::GhostChoice::driver);
    expectRaced(&driver, tolvenkix::driverGhostCarColor, driverDot, "G: the driver's");
    game.handleKeyPress(sf::Keyboard::G);
    EXPECT_EQ(game.ghost.choice(), tolvenkix::GhostChoice::hidden);
    expectRaced(&player, playerCar, playerDot, "G again: none drawn, the splits the player's");
    game.handleKeyPress(sf::Keyboard::G);
    EXPECT_EQ(game.ghost.choice(), tolvenkix::GhostChoice::shown);
    expectRaced(&player, playerCar, playerDot, "G round to the player's");
}

} // namespace
