#include "game.hpp"

#include "car_tuning.hpp"
#include "driving.hpp"
#include "found_times.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "track_map.hpp"
#include "window.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Sleep.hpp>

namespace {

constexpr std::size_t finishedLapCount = 3;
// Slept on top of the frame's own work, so frames come at most about 33 times a second.
const sf::Time framePause = sf::microseconds(30000);

// The record's race fields as a race starts: assembly gives them these values, and every new race again.
struct RaceStart {
    bool lapComplete = false;
    std::uint32_t lapStartMs = 0;
    float penaltyFactor = 1.0f;
};
constexpr RaceStart raceStart{};

} // namespace

Game::Game()
    : windowWidth(tolvenkix::viewWidth), windowHeight(tolvenkix::viewHeight),
      window(tolvenkix::windowedMode(), tolvenkix::windowTitle, tolvenkix::windowedStyle, tolvenkix::windowContext()),
      font(), speedText(), trackText(), clockText(), raceClock(), view(),
      racecar(tolvenkix::carMaxSpeed, tolvenkix::carAcceleration, tolvenkix::carTurnRate), quadrantLog(),
      lapComplete(raceStart.lapComplete), lapStartMs(raceStart.lapStartMs), highScoreFile(tolvenkix::highScoreFileName),
      highScores(), lapScores(), penaltyFactor(raceStart.penaltyFactor), music(), trackMap(tolvenkix::trackPicture())
{
    tolvenkix::setUpWindow(window);
    tolvenkix::loadFontOrExit(font);
    tolvenkix::openMusicOrExit(music);
    // Music off in the settings is silent from the first sample.
    music.setVolume(settings.current().musicOn ? tolvenkix::musicVolume : 0.0f);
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

    circuits.load(font, trackText);
    authorFinder.start(circuits, tolvenkix::cacheFolder());
    if (const std::size_t remembered = settings.startCircuit(circuits.all()); remembered != circuits.inUse()) {
        circuits.use(remembered, font, trackText);
        trackMap = currentCircuit().picture;
    }
    highScoreFile = currentCircuit().highScoreFile;
    placeCarAtStart();
    startRecordRace();

    session = tolvenkix::Session(window.hasFocus());
    // Fullscreen from the first frame: the window made anew before any frame is shown.
    if (settings.current().fullscreen)
        session.handleCommand(tolvenkix::Command::fullscreen, window, view);
    keyControls.use(settings.current().keys);
    gamepad.setBindings(settings.current().pad);
    ghost.setChoice(settings.current().ghost);
    ghost.style(font, racecar.getDrawable());
    ghost.startRace(freshGhostRun(), driverGhost());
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
    // A window made fullscreen at start shows the picture letterboxed, as after a resize.
    tolvenkix::fitPictureToWindow(window, view);
    music.setLoop(true);
}

void Game::runFrame(float dt)
{
    if (authorFinder.update(circuits))
        circuitList.refreshAuthors(circuits);
    if (isRacing() && !pause.isPaused())
        updateRaceProgress(raceTime());
    handleEvents();
    if (isRacing() && !pause.isPaused()) {
        const float step = tolvenkix::controlsStep(dt);
        driveCar(step);
        notices.update(
            step, racecar.getMotion(), [this](float x, float y) { return isTrackCollision(x, y); }, quadrantLog,
            currentCircuit().route);
    }

    const sf::Vector2f car(racecar.getX(), racecar.getY());
    window.clear(sf::Color::Black);
    drawTrack();
    const std::optional<sf::Vector2f> ghostCar = ghost.drawCar(window, isRacing());
    window.draw(racecar.getDrawable());
    circuits.drawMap(window, view, car, ghostCar, ghost.mapDotColor());
    window.draw(speedText);
    ghost.drawSplitAndPenalty(window, car, speedText, penaltyFactor, isRacing());
    if (lapScores.size() == finishedLapCount)
        displayEndGame();
    else
        window.draw(clockText);
    circuits.drawName(window, car, dt);
    notices.draw(window, font, car, isRacing(), keyControls.bindings().keyFor(tolvenkix::Action::newRace));
    displaySavedTimes();
    // The list, a screen over the race, is drawn over everything, the pause's panel included.
    if (!circuitList.isShown())
        pause.draw(window, font, view.getCenter(), keyControls.bindings().keyFor(tolvenkix::Action::pause));
    circuitList.draw(window, font, keyControls.bindings());
    window.display();
}

void Game::handleEvents()
{
    // Driving reads the live keyboard; events serve the close request, the window's size, the keyboard focus
    // and single key presses.
    sf::Event event;
    while (window.pollEvent(event))
        handleEvent(event);
}

void Game::handleEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed) {
        window.close();
    } else if (event.type == sf::Event::Resized) {
        tolvenkix::fitPictureToWindow(window, view);
    } else if (event.type == sf::Event::LostFocus || event.type == sf::Event::GainedFocus) {
        if (session.takeFocusEvent(event.type == sf::Event::GainedFocus, window.hasFocus()))
            pause.hold(raceClock.getElapsedTime(), isRacing());
    } else if (event.type == sf::Event::KeyPressed) {
        handleKeyPress(event.key.code);
    } else if (const tolvenkix::PadEvent pad = gamepad.takeEvent(event, session.hasKeyboardFocus()); pad.pausesRace) {
        pause.hold(raceClock.getElapsedTime(), isRacing());
    } else if (pad.command) {
        handleCommand(*pad.command);
    }
}

void Game::handleKeyPress(sf::Keyboard::Key key)
{
    // A key line of the list waiting for its new key takes the press itself, whatever it is bound to.
    if (circuitList.isWaitingForKey()) {
        if (const std::optional<tolvenkix::KeyBindings> bound = circuitList.takeKey(key, keyControls.bindings())) {
            keyControls.use(*bound);
            rememberSettings();
        }
        return;
    }
    if (const std::optional<tolvenkix::Command> command = keyControls.commandFor(key, circuitList.isShown()))
        handleCommand(*command);
}

void Game::handleCommand(tolvenkix::Command command)
{
    using tolvenkix::Command;
    const sf::Time clockReading = raceClock.getElapsedTime();
    const tolvenkix::CircuitList::Outcome list =
        circuitList.handleCommand(command, circuits, pause, clockReading, isRacing());
    if (list.raceOn)
        useCircuit(*list.raceOn);
    if (list.keysPutBack)
        keyControls.use(tolvenkix::defaultKeyBindings());
    if (list.taken) {
        rememberSettings();
        return;
    }
    if (command == Command::newRace || raceEnd.handleCommand(command, isRacing()))
        startNewRace();
    else if (command == Command::music)
        toggleMusic();
    else if (const std::optional<std::size_t> next = circuits.handleCommand(command))
        useCircuit(*next);
    else if (!pause.handleCommand(command, clockReading, isRacing()) && !session.handleCommand(command, window, view))
        ghost.handleCommand(command);
    rememberSettings();
}

void Game::startNewRace()
{
    // A race whose last lap was scored in this frame has not been drawn yet, nor recorded.
    if (raceEnd.isDue(isRacing()))
        finishRace();

    racecar.reset(currentCircuit().pose.heading);
    placeCarAtStart();
    raceClock.restart();
    startRecordRace();

    trackText.setOutlineThickness(tolvenkix::clearOutlineThickness);
    speedText = sf::Text();
    speedText.setFont(font);
    // The frame that started the race has stamped the old race's time already.
    clockText.setString(tolvenkix::raceStartStamp);
    // Only the centre: the view keeps its size and its place in the window.
    view.setCenter(racecar.getX(), racecar.getY());
    window.setView(view);

    pause = tolvenkix::RacePause();
    circuitList = tolvenkix::CircuitList();
    raceEnd = tolvenkix::RaceEnd();
    notices = tolvenkix::RaceNotices();
    // Reads the ghost afresh: the race just over may have left a new one, or another game may have.
    ghost.startRace(freshGhostRun(), driverGhost());
}

void Game::startRecordRace()
{
    quadrantLog.clear();
    quadrantLog.emplace_back(currentCircuit().route.front(), tolvenkix::raceStartStamp);
    lapComplete = raceStart.lapComplete;
    lapStartMs = raceStart.lapStartMs;
    lapScores.clear();
    penaltyFactor = raceStart.penaltyFactor;
    // The next race's update reads the file afresh: another game may have written it meanwhile.
    highScores.clear();
}

void Game::useCircuit(std::size_t index)
{
    // A race whose last lap was scored in this frame goes into the table of the circuit it was driven on.
    if (raceEnd.isDue(isRacing()))
        finishRace();
    circuits.use(index, font, trackText);
    trackMap = currentCircuit().picture;
    highScoreFile = currentCircuit().highScoreFile;
    startNewRace();
}

const tolvenkix::Circuit& Game::currentCircuit() const
{
    return circuits.current();
}

void Game::toggleMusic()
{
    music.setVolume(music.getVolume() > 0.0f ? 0.0f : tolvenkix::musicVolume);
}

void Game::drawTrack()
{
    if (!currentCircuit().builtIn()) {
        circuits.drawPicture(window, view, trackText.getOutlineThickness());
        return;
    }
    if (!tolvenkix::showsAscii(trackText.getString(), trackMap))
        trackText.setString(trackMap);
    window.draw(trackText);
}

bool Game::isRacing() const
{
    return lapScores.size() < finishedLapCount;
}

sf::Time Game::raceTime() const
{
    return pause.raceTime(raceClock.getElapsedTime());
}

tolvenkix::GhostRun Game::freshGhostRun() const
{
    return tolvenkix::startGhostRun(tolvenkix::loadGhost(currentCircuit()), quadrantLog.front().first, carSample(0));
}

std::optional<tolvenkix::Ghost> Game::driverGhost() const
{
    return tolvenkix::loadDriverGhost(currentCircuit(), authorFinder.folder());
}

tolvenkix::GhostSample Game::carSample(std::uint32_t lapMs) const
{
    return {lapMs, racecar.getX(), racecar.getY(), racecar.getGlyphRotation()};
}
