#pragma once

#include "circuit.hpp"
#include "circuit_map.hpp"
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
    // C: the next usable circuit, after the last the built-in one, on a new race as R starts it.
    void switchCircuit();
    // Makes the circuit at this index the one raced, from its start; its name shows for a while.
    void useCircuit(std::size_t index);
    // The built-in circuit, then the usable files of circuits/ in name order; once, at assembly.
    void loadCircuits();
    // The score and ghost files of the circuit in use, and the tag its ghost must carry.
    void useCircuitFiles();
    [[nodiscard]] const tolvenkix::Circuit& currentCircuit() const;
    // The lap route of the circuit in use, which laps and splits follow.
    [[nodiscard]] const std::vector<std::int32_t>& lapRouteInUse() const;
    // The picture of the circuit in use; a circuit file's only as far as it is in view.
    void drawCircuit();
    // The chosen circuit's name beneath the clock, until its time is up.
    void displayCircuitName(float dt);
    // The car on the start line at rest, as assembly leaves it.
    void placeCarAtStart();
    // The icon, and key presses without the keyboard's repeats.
    void setUpWindow();
    // The picture at the view's proportions, as large as the window allows, with black bars around it.
    void fitPictureToWindow();
    // The arrow keys drive the car under the wall rule; readouts and camera follow it.
    void driveCar(float dt);
    [[nodiscard]] bool isRacing() const;

    // The race clock's reading less the time spent paused: what the race progress is given.
    [[nodiscard]] sf::Time raceTime() const;
    // P and Esc while racing: the clock stands still and the car with it until the next press.
    void togglePause();
    // Pauses a race that is running; nothing otherwise.
    void pauseRace();
    // A focus event of the window: the arrows follow the focus, and losing it pauses the race.
    void handleFocusChange(bool gained);
    // "PAUSED" and the key to go on, in the middle of the view.
    void displayPause();
    // F11: the window fills the screen, or goes back to its size at start; the race goes on.
    void toggleFullscreen();
    // Whether an arrow key is held for this game: only while its window has the keyboard focus.
    [[nodiscard]] bool isArrowHeld(sf::Keyboard::Key key) const;

    [[nodiscard]] bool isTrackCollision(float x, float y) const;
    [[nodiscard]] std::int32_t determineQuadrant(float x, float y) const;
    void determineLap(std::int32_t raceMs, std::string stamp);

    void displaySavedTimes();
    void displayEndGame();
    // Offers the race's best lap to the high-score table and saves it; runs once per race.
    void finishRace();
    void loadHighScores();
    void writeHighScores();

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
    // Added after the rest: the pause, the keyboard focus and fullscreen.
    bool paused = false;
    // The race clock's reading when the running pause began, and the time of the pauses before it.
    sf::Time pauseBegan;
    sf::Time pausedTotal;
    // Set from the window at assembly, then kept by its focus events.
    bool keyboardFocus = false;
    bool fullscreen = false;
    sf::Text pauseTitleText;
    sf::Text pauseHintText;
    // Added after the rest: the circuits, the built-in one first, and the index of the one raced.
    std::vector<tolvenkix::Circuit> circuits;
    std::size_t circuitInUse = 0;
    // A circuit file's picture in short pieces of rows, so that a frame draws only those in view.
    std::vector<sf::Text> circuitPieces;
    sf::Text circuitNameText;
    // How long the chosen circuit's name still shows, in seconds.
    float circuitNameSeconds = 0.0f;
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
    // Added after the rest: the map of a circuit larger than the view, made when the circuit is used.
    std::optional<tolvenkix::CircuitMap> circuitMap;
};
