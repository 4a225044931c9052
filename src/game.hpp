#pragma once

#include "circuit_choice.hpp"
#include "driving.hpp"
#include "ghost_run.hpp"
#include "overlays.hpp"
#include "pause.hpp"
#include "race_end.hpp"
#include "race_rules.hpp"
#include "racecar.hpp"
#include "readouts.hpp"
#include "session.hpp"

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
    // R starts a new race at any moment, Enter too once the race is over; M mutes and unmutes the music;
    // Tab shows the list of the circuits, which takes Up, Down, Enter, Tab and Esc while it shows.
    void handleKeyPress(sf::Keyboard::Key key);
    // A new race from the state of a fresh start; a race that is over is recorded first.
    void startNewRace();
    // Between silent and the normal volume; the stream plays on, so the music goes on where it was.
    void toggleMusic();
    // C: the next usable circuit, after the last the built-in one, on a new race as R starts it.
    void switchCircuit();
    // Makes the circuit at this index the one raced, from its start; its name shows for a while.
    void useCircuit(std::size_t index);
    // The medals' times of the circuit in use beneath its name; nothing for a circuit without an author's time.
    void displayMedalTimes();
    // Tab: the list of the circuits over the race, its tables read now; a running race is paused by it.
    void openCircuitList();
    // Tab or Esc: back to the race as it was; a race the list paused goes on.
    void closeCircuitList();
    // The list's keys while it shows; false for a key the list leaves to the game.
    bool handleCircuitListKey(sf::Keyboard::Key key);
    // The list on a dark panel filling the view: title, rows in view with the chosen one marked, the keys.
    void displayCircuitList();
    // The built-in circuit, then the usable files of circuits/ in name order; once, at assembly.
    void loadCircuits();
    [[nodiscard]] const tolvenkix::Circuit& currentCircuit() const;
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
    // The same with these arrows held, whatever the keyboard says.
    void driveCar(float dt, const tolvenkix::DriveInput& input);
    [[nodiscard]] bool isRacing() const;

    // The race clock's reading less the time spent paused: what the race progress is given.
    [[nodiscard]] sf::Time raceTime() const;
    // P and Esc while racing: the clock stands still and the car with it until the next press.
    void togglePause();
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

    // A race's run against the ghost its file holds now, from the car's place at the start.
    [[nodiscard]] tolvenkix::GhostRun freshGhostRun() const;
    // The ghost file of the circuit in use; one that cannot be used is told on standard error and left as it is.
    [[nodiscard]] std::optional<tolvenkix::Ghost> loadGhost() const;
    // Where the car stands at this time into the lap, as the lap's path keeps it.
    [[nodiscard]] tolvenkix::GhostSample carSample(std::uint32_t lapMs) const;
    // The race's best lap replaces the stored ghost if it has more points; under the score file's lock.
    void saveBestLapAsGhost();
    // Draws the ghost car where the ghost was at this frame's time into the lap; false when none is drawn.
    bool drawGhost();
    // The split near the clock and the penalty reading beside the speed readout.
    void drawSplitAndPenalty();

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
    // What was added to the record, a part each; every part is a value, and a new race gives each
    // race part a fresh one. Race parts: the pause, the ghost run, the race's end, the overlays' texts.
    tolvenkix::RacePause pause;
    tolvenkix::GhostRun ghostRun;
    tolvenkix::RaceEnd raceEnd;
    tolvenkix::OverlayTexts overlayTexts;
    // Kept from race to race: the circuits and the look of the one in use, the added texts, and
    // what lasts until the window closes.
    tolvenkix::Circuits circuits;
    tolvenkix::CircuitLook circuitLook;
    tolvenkix::Readouts readouts;
    tolvenkix::Session session;
};
