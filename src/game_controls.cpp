#include "game.hpp"

#include "driving.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"

void Game::driveCar(float dt)
{
    // The driving actions held this step: the keys as bound, read live with the keyboard focus only;
    // any other input that drives joins them in this one value.
    const tolvenkix::DrivingHeld held = keyControls.held(session.hasKeyboardFocus());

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

    if (held.accelerate) {
        if (racecar.getSpeed() < 0.0f)
            racecar.brake(dt);
        else
            speedUpUnlessBlocked([&] { racecar.accelerate(dt); });
    } else if (!held.brake) {
        racecar.decelerate(dt);
    } else if (racecar.getSpeed() > 0.0f) {
        racecar.brake(dt);
    } else {
        speedUpUnlessBlocked([&] { racecar.reverse(dt); });
    }

    if (held.left)
        racecar.steer(dt, -1.0f);
    else if (held.right)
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
