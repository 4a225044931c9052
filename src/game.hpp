#pragma once

#include "ghost.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "racecar.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The one game object: it owns the window, the media, the texts, the car and the race.
// Fields are public so that tests and tools can set up and read any race state;
// their order is the order of assembly and the reverse of teardown.
class Game {
public:
    Game();

    // Runs frames until the window has been closed.
    void run();

    // Puts the camera on the car and loops the music, before the first frame.
    void prepareRun();
    // One frame after its time has been measured: race progress, events, controls, drawing.
    void runFrame(float dt);
    // The first step of a racing frame, given that frame's reading of the race clock.
    void updateRaceProgress(sf::Time raceTime);
    void handleEvents();
    // R starts a new race at any moment, Enter too once the race is over; M mutes and unmutes the music.
    void handleKeyPress(sf::Keyboard::Key key);
    // A new race from the state of a fresh start; a race that is over is recorded first.
    void startNewRace();
    // Between silent and the normal volume; the stream plays on, so the music goes on where it was.
    void toggleMusic();
    // The car on the start line at rest, as assembly leaves it.
    void placeCarAtStart();
    // The icon, and key presses without the keyboard's repeats.
    void setUpWindow();
    // The picture at the view's proportions, as large as the window allows, with black bars around it.
    void fitPictureToWindow();
    // The arrow keys drive the car under the wall rule; readouts and camera follow it.
    void driveCar(float dt);
    [[nodiscard]] bool isRacing() const;

    [[nodiscard]] bool isTrackCollision(float x, float y) const;
    [[nodiscard]] std::int32_t determineQuadrant(float x, float y) const;
    void determineLap(std::int32_t raceMs, std::string stamp);

    void displaySavedTimes();
    void displayEndGame();
    // Offers the race's best lap to the high-score table and saves it; runs once per race.
    void finishRace();
    void loadHighScores();
    void writeHighScores();

    // The lap route that laps and splits follow.
    [[nodiscard]] const std::vector<std::int32_t>& lapRouteInUse() const;
    // The ghost car's and the readouts' look, the first lap's recording, and the ghost file read.
    void setUpGhost();
    // A new lap's recording, starting at the car's place at time 0.
    void startLapRecording();
    // Reads the ghost file; one that cannot be used is told on standard error and left as it is.
    void loadGhost();
    // The frame's place on the lap's path, at its time into the lap.
    void recordLapSample(std::uint32_t lapMs);
    // A mark just logged: its time into the lap, and its split against the ghost.
    void recordQuadrantMark(std::uint32_t lapMs);
    // The lap just scored keeps its path; the next lap's path starts where it ended.
    void finishLapRecording(std::uint32_t lapMs, std::uint32_t points);
    // The race's best lap replaces the stored ghost if it has more points; under the score file's lock.
    void saveBestLapAsGhost();
    // Draws the ghost car where the ghost was at this frame's time into the lap; false when none is drawn.
    bool drawGhost();
    // The split near the clock and the penalty reading beside the speed readout.
    void drawSplitAndPenalty();
    // G: the ghost car hidden or shown until the window closes; the splits stay.
    void toggleGhost();

    std::int32_t windowWidth;
    std::int32_t windowHeight;
    sf::RenderWindow window;
    sf::Font font;
    sf::Text speedText;
    sf::Text trackText;
    sf::Text clockText;
    sf::Clock raceClock;
    sf::View view;
    Racecar racecar;
    std::vector<tolvenkix::QuadrantMark> quadrantLog;
    bool lapComplete;
    std::uint32_t lapStartMs;
    std::string highScoreFile;
    std::vector<std::int32_t> highScores;
    std::vector<std::uint32_t> lapScores;
    float penaltyFactor;
    sf::Music music;
    std::string trackMap;
    // Set once the end-of-race update has saved the high-score table.
    bool scoresRecorded;
    // Added after the rest so as to keep their order: the overlays' texts, reused by each frame.
    tolvenkix::OverlayTexts overlayTexts;
    // False when loadHighScores left something unread in the file, which is then kept before it is replaced.
    bool highScoreFileReadToEnd = true;
    // The ghost of the best lap: its file, the circuit it must have been driven on, and what the
    // file held when the race began.
    std::string ghostFile = tolvenkix::ghostFileName;
    std::string circuitTag;
    std::optional<tolvenkix::Ghost> ghost;
    bool ghostShown = true;
    sf::Text ghostCar;
    // The lap in progress as it is driven, and the race's scored laps with their paths.
    tolvenkix::Ghost lapRecording;
    std::vector<tolvenkix::Ghost> recordedLaps;
    // This frame's race time and time into the lap, as updateRaceProgress was given them.
    std::uint32_t raceTimeMs = 0;
    std::uint32_t lapTimeMs = 0;
    sf::Text splitText;
    bool splitShown = false;
    std::uint32_t splitShownAtMs = 0;
    sf::Text penaltyText;
};
