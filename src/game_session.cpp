#include "game.hpp"

#include "driving.hpp"
#include "media.hpp"
#include "race_rules.hpp"

namespace {

constexpr sf::Keyboard::Key newRaceKey = sf::Keyboard::R;
constexpr sf::Keyboard::Key endScreenNewRaceKey = sf::Keyboard::Enter;
constexpr sf::Keyboard::Key muteKey = sf::Keyboard::M;
constexpr sf::Keyboard::Key pauseKey = sf::Keyboard::P;
constexpr sf::Keyboard::Key otherPauseKey = sf::Keyboard::Escape;
constexpr sf::Keyboard::Key fullscreenKey = sf::Keyboard::F11;
constexpr sf::Keyboard::Key circuitKey = sf::Keyboard::C;
constexpr sf::Keyboard::Key ghostKey = sf::Keyboard::G;
constexpr sf::Keyboard::Key circuitListKey = sf::Keyboard::Tab;
constexpr sf::Keyboard::Key listUpKey = sf::Keyboard::Up;
constexpr sf::Keyboard::Key listDownKey = sf::Keyboard::Down;

} // namespace

void Game::handleKeyPress(sf::Keyboard::Key key)
{
    if (pause.list.shown) {
        if (handleCircuitListKey(key))
            return;
    } else if (key == circuitListKey) {
        openCircuitList();
        return;
    }
    if (key == newRaceKey || (key == endScreenNewRaceKey && !isRacing()))
        startNewRace();
    else if (key == muteKey)
        toggleMusic();
    else if (key == pauseKey || key == otherPauseKey)
        togglePause();
    else if (key == fullscreenKey)
        toggleFullscreen();
    else if (key == circuitKey)
        switchCircuit();
    else if (key == ghostKey)
        session.ghostShown = !session.ghostShown;
}

bool Game::handleCircuitListKey(sf::Keyboard::Key key)
{
    if (key == circuitListKey || key == otherPauseKey)
        closeCircuitList();
    else if (key == listUpKey)
        pause.list.choose(-1);
    else if (key == listDownKey)
        pause.list.choose(1);
    else if (key == endScreenNewRaceKey)
        // As C goes to a circuit: a new race on it, which starts with the list closed.
        useCircuit(pause.list.choice);
    // A new race, another circuit or the pause would change the race under the list.
    else if (key != newRaceKey && key != circuitKey && key != pauseKey)
        return false;
    return true;
}

void Game::startNewRace()
{
    // A race whose last lap was scored in this frame has not been drawn yet, nor recorded.
    if (raceEnd.isDue(isRacing()))
        finishRace();

    racecar.reset(currentCircuit().pose.heading);
    placeCarAtStart();
    raceClock.restart();
    quadrantLog.clear();
    quadrantLog.emplace_back(currentCircuit().route.front(), tolvenkix::raceStartStamp);
    lapComplete = false;
    lapStartMs = 0;
    lapScores.clear();
    penaltyFactor = 1.0f;
    // The next race's update reads the file afresh: another game may have written it meanwhile.
    highScores.clear();

    trackText.setOutlineThickness(tolvenkix::clearOutlineThickness);
    speedText = sf::Text();
    speedText.setFont(font);
    // The frame that started the race has stamped the old race's time already.
    clockText.setString(tolvenkix::raceStartStamp);
    // Only the centre: the view keeps its size and its place in the window.
    view.setCenter(racecar.getX(), racecar.getY());
    window.setView(view);

    pause = tolvenkix::RacePause();
    raceEnd = tolvenkix::RaceEnd();
    overlayTexts = tolvenkix::OverlayTexts();
    // Reads the ghost afresh: the race just over may have left a new one, or another game may have.
    ghostRun = freshGhostRun();
}

void Game::toggleMusic()
{
    music.setVolume(music.getVolume() > 0.0f ? 0.0f : tolvenkix::musicVolume);
}
