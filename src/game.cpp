/*
 * Assembles the game and runs its frames. A frame takes race progress from the clock, then events,
 * then moves the car, and draws from back to front: circuit, ghost, car, map, readouts, overlays.
 * Progress and driving stop while the race is paused or once three laps are scored, but events and
 * drawing go on, so the game still answers. Drawing changes state too: the end display records a
 * race not yet recorded, and showing the circuit's name uses up its time.
 */
#include "game.hpp"

#include "car_tuning.hpp"
#include "driving.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "track_map.hpp"
#include "window.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

namespace {

constexpr std::size_t finishedLapCount = 3;
// Slept on top of the frame's own work, so frames come at most about 33 times a second.
const sf::Time framePause = sf::microseconds(30000);

} // namespace

Game::Game()
    : windowWidth(tolvenkix::viewWidth), windowHeight(tolvenkix::viewHeight),
      window(tolvenkix::windowedMode(), tolvenkix::windowTitle, tolvenkix::windowedStyle, tolvenkix::windowContext()),
      font(), speedText(), trackText(), clockText(), raceClock(), view(),
      racecar(tolvenkix::carMaxSpeed, tolvenkix::carAcceleration, tolvenkix::carTurnRate), quadrantLog(),
      lapComplete(false), lapStartMs(0), highScoreFile(tolvenkix::highScoreFileName), highScores(), lapScores(),
      penaltyFactor(1.0f), music(), trackMap(tolvenkix::trackPicture())
{
    setUpWindow();
    tolvenkix::loadFontOrExit(font);
    tolvenkix::openMusicOrExit(music);
    music.setVolume(tolvenkix::musicVolume);
    music.play();

    speedText.setFont(font);

    trackText.setFont(font);
    trackText.setCharacterSize(tolvenkix::readoutCharacterSize);
    trackText.setFillColor(sf::Color::White);
    trackText.setPosition(0.0f, 0.0f);
    trackText.setOutlineColor(sf::Color::Red);

    clockText.setFont(font);
    clockText.setCharacterSize(tolvenkix::readoutCharacterSize);
    clockText.setFillColor(sf::Color::White);

    // The circuits take their cell size from the font loaded above, and the car takes its place
    // from the circuits.
    loadCircuits();
    placeCarAtStart();

    // The ghost run below reads the log's first mark and the car's place, so both must be there
    // before it.
    quadrantLog.emplace_back(currentCircuit().route.front(), tolvenkix::raceStartStamp);

    // Focus events tell only of later changes; this is the state before the first of them.
    session.keyboardFocus = window.hasFocus();
    readouts = tolvenkix::readoutsFor(font, racecar.getDrawable());
    ghostRun = freshGhostRun();
}

void Game::placeCarAtStart()
{
    const tolvenkix::Circuit& circuit = currentCircuit();
    racecar.setPosition(circuit.startX, circuit.startY);
    racecar.setRotation(circuit.pose.glyphRotation);
}

void Game::run()
{
    sf::Clock frameClock;
    prepareRun();
    while (window.isOpen()) {
        // Covers the whole frame before it, sleep included, as restart returns the time since the
        // last restart.
        const float dt = frameClock.restart().asSeconds();
        runFrame(dt);
        sf::sleep(framePause);
    }
}

void Game::prepareRun()
{
    view = sf::View(sf::FloatRect(0.0f, 0.0f, static_cast<float>(windowWidth), static_cast<float>(windowHeight)));
    view.setCenter(racecar.getX(), racecar.getY());
    window.setView(view);
    music.setLoop(true);
}

void Game::runFrame(float dt)
{
    if (isRacing() && !pause.paused)
        updateRaceProgress(raceTime());
    handleEvents();
    // Asked again, because an event just handled may have paused the race.
    if (isRacing() && !pause.paused)
        driveCar(tolvenkix::controlsStep(dt));

    window.clear(sf::Color::Black);
    if (currentCircuit().builtIn()) {
        // Set only when it differs, which spares laying out the glyphs of the whole picture in
        // each frame.
        if (!tolvenkix::showsAscii(trackText.getString(), trackMap))
            trackText.setString(trackMap);
        window.draw(trackText);
    } else {
        drawCircuit();
    }
    // Drawn before the car, so that the car covers it; the result tells the map whether the
    // ghost's position belongs to this frame.
    const bool ghostDrawn = drawGhost();
    window.draw(racecar.getDrawable());
    if (circuitLook.map)
        circuitLook.map->draw(window, view, {racecar.getX(), racecar.getY()},
                              ghostDrawn ? std::optional<sf::Vector2f>(readouts.ghostCar.getPosition()) : std::nullopt);
    window.draw(speedText);
    drawSplitAndPenalty();
    if (lapScores.size() == finishedLapCount)
        displayEndGame();
    else
        window.draw(clockText);
    // The name's time is counted down as it is drawn: its medals show in the frames the name does.
    const bool circuitNameShows = circuitLook.nameSeconds > 0.0f;
    displayCircuitName(dt);
    if (circuitNameShows)
        displayMedalTimes();
    displaySavedTimes();
    // The list pauses a running race, so without the second test the pause panel would be drawn
    // beneath it.
    if (pause.paused && !pause.list.shown)
        displayPause();
    if (pause.list.shown)
        displayCircuitList();
    window.display();
}

void Game::handleEvents()
{
    // Driving reads the live keyboard; events serve the close request, the window's size, the keyboard focus
    // and single key presses.
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed)
            window.close();
        else if (event.type == sf::Event::Resized)
            fitPictureToWindow();
        else if (event.type == sf::Event::LostFocus)
            handleFocusChange(false);
        else if (event.type == sf::Event::GainedFocus)
            handleFocusChange(true);
        else if (event.type == sf::Event::KeyPressed)
            handleKeyPress(event.key.code);
    }
}

bool Game::isRacing() const
{
    return lapScores.size() < finishedLapCount;
}
