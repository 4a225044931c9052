#include "game.hpp"

#include "car_tuning.hpp"
#include "driving.hpp"
#include "high_scores.hpp"
#include "media.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
#include "track_map.hpp"
#include "window.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

namespace {

constexpr std::size_t finishedLapCount = 3;
const sf::Time framePause = sf::microseconds(30000);

// Whether a text already shows this string, found without converting it: setString would widen
// every character of the map through the locale each frame only to find the text unchanged.
// ASCII widens to itself in every locale; any other byte counts as a difference.
bool showsAscii(const sf::String& shown, const std::string& text)
{
    if (shown.getSize() != text.size())
        return false;
    const sf::Uint32* codePoints = shown.getData();
    sf::Uint32 difference = 0;
    // No early exit, so that the loop vectorises.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<sf::Uint32>(static_cast<unsigned char>(text[i]));
        difference |= (byte ^ codePoints[i]) | (byte & 0x80u);
    }
    return difference == 0;
}

} // namespace

Game::Game()
    : windowWidth(tolvenkix::viewWidth), windowHeight(tolvenkix::viewHeight),
      window(tolvenkix::windowedMode(), tolvenkix::windowTitle, tolvenkix::windowedStyle, tolvenkix::windowContext()),
      font(), speedText(), trackText(), clockText(), raceClock(), view(),
      racecar(tolvenkix::carMaxSpeed, tolvenkix::carAcceleration, tolvenkix::carTurnRate), quadrantLog(),
      lapComplete(false), lapStartMs(0), highScoreFile(tolvenkix::highScoreFileName), highScores(), lapScores(),
      penaltyFactor(1.0f), music(), trackMap(tolvenkix::trackPicture()), scoresRecorded(false), overlayTexts()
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

    loadCircuits();
    placeCarAtStart();

    quadrantLog.emplace_back(lapRouteInUse().front(), tolvenkix::raceStartStamp);

    keyboardFocus = window.hasFocus();
    pauseTitleText.setFont(font);
    pauseHintText.setFont(font);

    useCircuitFiles();
    setUpGhost();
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
    if (isRacing() && !paused)
        updateRaceProgress(raceTime());
    handleEvents();
    if (isRacing() && !paused)
        driveCar(tolvenkix::controlsStep(dt));

    window.clear(sf::Color::Black);
    if (currentCircuit().builtIn()) {
        if (!showsAscii(trackText.getString(), trackMap))
            trackText.setString(trackMap);
        window.draw(trackText);
    } else {
        drawCircuit();
    }
    const bool ghostDrawn = drawGhost();
    window.draw(racecar.getDrawable());
    if (circuitMap)
        circuitMap->draw(window, view, {racecar.getX(), racecar.getY()},
                         ghostDrawn ? std::optional<sf::Vector2f>(ghostCar.getPosition()) : std::nullopt);
    window.draw(speedText);
    drawSplitAndPenalty();
    if (lapScores.size() == finishedLapCount)
        displayEndGame();
    else
        window.draw(clockText);
    displayCircuitName(dt);
    displaySavedTimes();
    if (paused)
        displayPause();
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
