#pragma once

#include "author_finder.hpp"
#include "circuit_choice.hpp"
#include "circuit_list.hpp"
#include "driving.hpp"
#include "gamepad.hpp"
#include "ghost_race.hpp"
#include "key_controls.hpp"
#include "overlays.hpp"
#include "pause.hpp"
#include "player_settings.hpp"
#include "race_end.hpp"
#include "race_notices.hpp"
#include "race_rules.hpp"
#include "racecar.hpp"
#include "session.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The one game object: it owns the window, the media, the texts, the car and the race, and one
// value of each feature. Its frame hands the input, the race's step and the drawing to each in
// turn. Fields are public so that tests and tools can set up and read any race state; a feature's
// own state is its own, read and changed through its operations. The order of the fields is the
// order of assembly and the reverse of teardown.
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
    // One window event: the close request, a resize, the keyboard focus, a key press.
    void handleEvent(const sf::Event& event);
    // A key press, as the command it stands for; a screen over the race takes its commands first.
    void handleKeyPress(sf::Keyboard::Key key);
    // A new race from the state of a fresh start; a race that is over is recorded first.
    void startNewRace();
    // Makes the circuit at this index the one raced, on a new race from its start; its name shows for a while.
    void useCircuit(std::size_t index);
    // The car on the start line at rest, as assembly leaves it.
    void placeCarAtStart();
    // The driving keys, as bound, and the pads drive the car under the wall rule; readouts and camera follow it.
    void driveCar(float dt);
    // The same with these driving actions held, whatever the keyboard says.
    void driveCar(float dt, const tolvenkix::DrivingHeld& input);
    [[nodiscard]] bool isRacing() const;
    // The race clock's reading less the time spent paused: what the race progress is given.
    [[nodiscard]] sf::Time raceTime() const;

    [[nodiscard]] bool isTrackCollision(float x, float y) const;
    [[nodiscard]] std::int32_t determineQuadrant(float x, float y) const;
    void determineLap(std::int32_t raceMs, std::string stamp);

    void displaySavedTimes();
    void displayEndGame();
    // Offers the race's best lap to the high-score table and saves it, and the ghost; runs once per race.
    void finishRace();
    void loadHighScores();
    void writeHighScores();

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
    // The features, each a value. A new race gives each race feature a fresh one: the pause, the
    // list of the circuits, the race's end and the run against the ghost. The rest last from race to
    // race; the settings, read as the game starts, are applied to them before the first frame.
    tolvenkix::RacePause pause;
    tolvenkix::CircuitList circuitList;
    tolvenkix::RaceEnd raceEnd;
    tolvenkix::GhostRace ghost;
    tolvenkix::Circuits circuits;
    tolvenkix::SavedTimesList savedTimes;
    tolvenkix::Session session;
    tolvenkix::PlayerSettings settings;
    tolvenkix::KeyControls keyControls;
    tolvenkix::Gamepad gamepad;
    // A race feature too: a new race gives it a fresh one.
    tolvenkix::RaceNotices notices;
    // Last, so that its search is called off first as the game closes.
    tolvenkix::AuthorFinder authorFinder;

private:
    // The command of a key press, handed to the feature that takes it; the settings then remember
    // what it changed.
    void handleCommand(tolvenkix::Command command);
    // The choices the features hold now, handed to the settings, which save what changed.
    void rememberSettings();
    // The record's race fields as a race starts, from the values assembly gives them.
    void startRecordRace();
    [[nodiscard]] const tolvenkix::Circuit& currentCircuit() const;
    // Between silent and the normal volume; the stream plays on, so the music goes on where it was.
    void toggleMusic();
    // The picture of the circuit in use: the built-in one as the track text, a file's only as far as it is in view.
    void drawTrack();
    // A race's run against the ghost its file holds now, from the car's place at the start.
    [[nodiscard]] tolvenkix::GhostRun freshGhostRun() const;
    // The driver's lap on the circuit in use, as its file holds it now.
    [[nodiscard]] std::optional<tolvenkix::Ghost> driverGhost() const;
    // Where the car stands at this time into the lap, as the lap's path keeps it.
    [[nodiscard]] tolvenkix::GhostSample carSample(std::uint32_t lapMs) const;
};
