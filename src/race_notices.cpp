/*
 * Chooses at most one warning to show and draws it. During the race, update refreshes the stuck
 * state and the lap state; after it, the reasons stored by the save notes count instead. noticeNow
 * makes the choice for both text and draw, and textOf puts it into words. Only draw touches the
 * kept line, which it words anew when the notice or the key changes.
 */
#include "race_notices.hpp"

#include "driving.hpp"
#include "overlays.hpp"

namespace tolvenkix {
void RaceNotices::update(float dt, const CarMotion& car, const std::function<bool(float, float)>& isWall,
                         const std::vector<QuadrantMark>& quadrantLog, const std::vector<std::int32_t>& route)
{
    // The controls step asks at lookAheadPoint with the car's speed before accelerating and before
    // reversing; at rest both ask at this one point.
    const sf::Vector2f ahead = lookAheadPoint({car.x, car.y}, car.heading, car.speed, dt);
    const bool blocked = isWall(ahead.x, ahead.y);
    // Rest means a speed of exactly 0, so a car creeping at 0.01 does not count as resting. The
    // one wall answer serves for both directions.
    stuck.update(dt, car.speed == 0.0f, blocked, blocked);
    lapCannotCount = lapCanNoLongerCount(quadrantLog, route);
}

RaceNotices::Notice RaceNotices::noticeNow(bool racing) const
{
    // The order of the tests is the order of importance: a stuck car hides a void lap, and unsaved
    // scores hide an unsaved ghost. Save failures stay hidden while racing.
    if (racing) {
        if (stuck.holds())
            return Notice::stuckInWall;
        return lapCannotCount ? Notice::lapVoid : Notice::none;
    }
    if (!scoresNotSaved.empty())
        return Notice::scoresNotSaved;
    return ghostNotSaved.empty() ? Notice::none : Notice::ghostNotSaved;
}

std::string RaceNotices::textOf(Notice notice, sf::Keyboard::Key newRaceKey) const
{
    switch (notice) {
    case Notice::stuckInWall:
        return stuckInWallNotice(newRaceKey);
    case Notice::lapVoid:
        return lapVoidNotice(newRaceKey);
    case Notice::scoresNotSaved:
        return scoresNotSavedNotice(scoresNotSaved);
    case Notice::ghostNotSaved:
        return ghostNotSavedNotice(ghostNotSaved);
    case Notice::none:
        break;
    }
    return {};
}

std::string RaceNotices::text(bool racing, sf::Keyboard::Key newRaceKey) const
{
    return textOf(noticeNow(racing), newRaceKey);
}

void RaceNotices::draw(sf::RenderTarget& target, const sf::Font& font, sf::Vector2f car, bool racing,
                       sf::Keyboard::Key newRaceKey)
{
    const Notice notice = noticeNow(racing);
    if (notice != drawnNotice || newRaceKey != drawnKey) {
        // This comes before the early return on purpose: when a notice ends, textOf gives an empty
        // string and drawnText no longer holds the old words.
        line.setString(textOf(notice, newRaceKey));
        drawnNotice = notice;
        drawnKey = newRaceKey;
    }
    if (notice == Notice::none)
        return;
    line.setFont(font);
    line.setCharacterSize(noticeCharacterSize);
    line.setFillColor(noticeColor);
    // While racing the line moves with the car: a car at (1000, 500) puts it at (800, 280).
    // Afterwards it takes the place one past the medal line.
    line.setPosition(racing ? car + sf::Vector2f(noticeOffsetX, noticeOffsetY)
                            : endGameLinePosition(endGameMedalLineIndex + 1, car));
    target.draw(line);
}

// The key is compared through the line's string, where its name would show. Font, colour and
// position are left out.
bool RaceNotices::operator==(const RaceNotices& other) const
{
    return stuck == other.stuck && lapCannotCount == other.lapCannotCount && scoresNotSaved == other.scoresNotSaved &&
           ghostNotSaved == other.ghostNotSaved && drawnNotice == other.drawnNotice &&
           line.getString() == other.line.getString();
}

} // namespace tolvenkix
