/*
 * Advances the car by one step of held input, then places the readouts and the view around it. The
 * one-argument overload merges keys and pads and passes the result to the other, which lets
 * driveStep change a copy of the car's motion and stores that back.
 */
#include "game.hpp"

#include "driving.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"

void Game::driveCar(float dt)
{
    // The driving actions held this step: the keys as bound, read live with the keyboard focus only,
    // and every connected pad's.
    const bool focus = session.hasKeyboardFocus();
    const tolvenkix::DrivingHeld held = keyControls.held(focus) | gamepad.drivingHeld(focus);
    driveCar(dt, held);
}

void Game::driveCar(float dt, const tolvenkix::DrivingHeld& input)
{
    tolvenkix::CarMotion motion = racecar.getMotion();
    const auto isWall = [this](float x, float y) { return isTrackCollision(x, y); };
    const tolvenkix::SpeedUpCheck check = tolvenkix::driveStep(motion, input, isWall, penaltyFactor, dt);
    racecar.setMotion(motion);
    // Any other result leaves the outline as it was; drawCircuit copies this thickness to the
    // pieces it draws.
    if (check == tolvenkix::SpeedUpCheck::blocked)
        trackText.setOutlineThickness(tolvenkix::blockedOutlineThickness);
    else if (check == tolvenkix::SpeedUpCheck::clear)
        trackText.setOutlineThickness(tolvenkix::clearOutlineThickness);

    // Read after setMotion, so the texts and the view follow this step's position, not the last
    // one's.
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
