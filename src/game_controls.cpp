#include "game.hpp"

#include "driving.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"

#include <SFML/Window/Keyboard.hpp>

void Game::driveCar(float dt)
{
    using sf::Keyboard;
    // Speeding up or reversing needs a clear point ahead; a blocked car keeps its speed.
    const auto speedUpUnlessBlocked = [&](auto speedUp) {
        const sf::Vector2f ahead =
            tolvenkix::lookAheadPoint({racecar.getX(), racecar.getY()}, racecar.getRotation(), racecar.getSpeed(), dt);
        if (isTrackCollision(ahead.x, ahead.y)) {
            penaltyFactor = tolvenkix::raisedPenalty(penaltyFactor);
            trackText.setOutlineThickness(tolvenkix::blockedOutlineThickness);
        } else {
            speedUp();
            trackText.setOutlineThickness(tolvenkix::clearOutlineThickness);
        }
    };

    if (isArrowHeld(Keyboard::Up)) {
        if (racecar.getSpeed() < 0.0f)
            racecar.brake(dt);
        else
            speedUpUnlessBlocked([&] { racecar.accelerate(dt); });
    } else if (!isArrowHeld(Keyboard::Down)) {
        racecar.decelerate(dt);
    } else if (racecar.getSpeed() > 0.0f) {
        racecar.brake(dt);
    } else {
        speedUpUnlessBlocked([&] { racecar.reverse(dt); });
    }

    if (isArrowHeld(Keyboard::Left))
        racecar.steer(dt, -1.0f);
    else if (isArrowHeld(Keyboard::Right))
        racecar.steer(dt, 1.0f);

    racecar.update(dt);

    const sf::Vector2f carPosition(racecar.getX(), racecar.getY());
    const tolvenkix::SpeedReadout readout = tolvenkix::speedReadout(racecar.getSpeed());
    speedText.setString(readout.text);
    speedText.setCharacterSize(readout.characterSize);
    speedText.setFillColor(readout.color);
    speedText.setPosition(carPosition + sf::Vector2f(tolvenkix::leftColumnOffsetX, tolvenkix::speedReadoutOffsetY));

    clockText.setPosition(carPosition + sf::Vector2f(tolvenkix::clockReadoutOffsetX, tolvenkix::clockReadoutOffsetY));

    view.setCenter(carPosition);
    window.setView(view);
}

bool Game::isArrowHeld(sf::Keyboard::Key key) const
{
    // The keyboard is read whole, whichever window has it; keys typed elsewhere must not drive.
    return session.hasKeyboardFocus() && sf::Keyboard::isKeyPressed(key);
}
