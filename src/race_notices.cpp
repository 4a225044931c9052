#include "race_notices.hpp"

#include "driving.hpp"
#include "overlays.hpp"

namespace tolvenkix {
namespace {

// One line beneath the end screen's medal line, as far beneath it as it stands beneath the keys.
sf::Vector2f endScreenNoticePosition(sf::Vector2f car)
{
    const sf::Vector2f keys = endGameHintLine(car).position;
    const sf::Vector2f medal = endGameMedalLine("", car).position;
    return medal + (medal - keys);
}

} // namespace

void RaceNotices::update(float dt, const CarMotion& car, const std::function<bool(float, float)>& isWall,
                         const std::vector<QuadrantMark>& quadrantLog, const std::vector<std::int32_t>& route)
{
    // The controls step asks at lookAheadPoint with the car's speed before accelerating and before
    // reversing; at rest both ask at this one point.
    const sf::Vector2f ahead = lookAheadPoint({car.x, car.y}, car.heading, car.speed, dt);
    const bool blocked = isWall(ahead.x, ahead.y);
    stuck.update(dt, car.speed == 0.0f, blocked, blocked);
    lapCannotCount = lapCanNoLongerCount(quadrantLog, route);
}

std::string RaceNotices::text(bool racing, sf::Keyboard::Key newRaceKey) const
{
    if (racing) {
        if (stuck.holds())
            return stuckInWallNotice(newRaceKey);
        if (lapCannotCount)
            return lapVoidNotice(newRaceKey);
        return {};
    }
    if (!scoresNotSaved.empty())
        return scoresNotSavedNotice(scoresNotSaved);
    if (!ghostNotSaved.empty())
        return ghostNotSavedNotice(ghostNotSaved);
    return {};
}

void RaceNotices::draw(sf::RenderTarget& target, const sf::Font& font, sf::Vector2f car, bool racing,
                       sf::Keyboard::Key newRaceKey)
{
    const std::string told = text(racing, newRaceKey);
    if (told.empty()) {
        if (!line.getString().isEmpty())
            line.setString("");
        return;
    }
    if (!showsAscii(line.getString(), told))
        line.setString(told);
    line.setFont(font);
    line.setCharacterSize(noticeCharacterSize);
    line.setFillColor(noticeColor);
    line.setPosition(racing ? car + sf::Vector2f(noticeOffsetX, noticeOffsetY) : endScreenNoticePosition(car));
    target.draw(line);
}

bool RaceNotices::operator==(const RaceNotices& other) const
{
    return stuck == other.stuck && lapCannotCount == other.lapCannotCount && scoresNotSaved == other.scoresNotSaved &&
           ghostNotSaved == other.ghostNotSaved && line.getString() == other.line.getString();
}

} // namespace tolvenkix
