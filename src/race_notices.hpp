#pragma once

#include "car_motion.hpp"
#include "notices.hpp"
#include "race_rules.hpp"
#include "safe_file.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvenkix {

// Where the racing notice stands from the car: beneath the clock and a chosen circuit's name and
// medal times, right of the saved-times list, so that it hides none of them.
inline constexpr float noticeOffsetX = -200.0f;
inline constexpr float noticeOffsetY = -220.0f;
inline constexpr unsigned noticeCharacterSize = 18;
// A colour no readout of the race has at rest: the notice is never taken for one.
const sf::Color noticeColor(255, 210, 60);

// What goes wrong told on screen, in one line that goes once it no longer holds: while racing, a
// car stuck in a wall for good, or else a lap that can no longer count; on the end screen, scores
// or a ghost that could not be saved. The rules stay: the car stays stuck, the lap void. A new
// race starts with a fresh one.
class RaceNotices {
public:
    // Each racing frame after the controls step, with its time step: the wall test asked at the point
    // the controls step tries before the car may speed up or reverse, which for a car at rest is the
    // same point both ways; and the lap so far against the route.
    void update(float dt, const CarMotion& car, const std::function<bool(float, float)>& isWall,
                const std::vector<QuadrantMark>& quadrantLog, const std::vector<std::int32_t>& route);
    // The end-of-race saves, as the store told them.
    void noteScoresSaved(const StoreOutcome& outcome) { scoresNotSaved = outcome.saved ? "" : outcome.reason; }
    void noteGhostSaved(const StoreOutcome& outcome) { ghostNotSaved = outcome.saved ? "" : outcome.reason; }

    [[nodiscard]] bool stuckInWall() const { return stuck.holds(); }
    [[nodiscard]] bool lapVoid() const { return lapCannotCount; }
    // The line told now, empty when nothing is; the key named is the one bound to a new race.
    [[nodiscard]] std::string text(bool racing, sf::Keyboard::Key newRaceKey) const;

    // The line beneath the clock while racing, beneath the end screen's medal line once the race is over.
    void draw(sf::RenderTarget& target, const sf::Font& font, sf::Vector2f car, bool racing,
              sf::Keyboard::Key newRaceKey);
    // The text the last drawing drew; empty when it drew none.
    [[nodiscard]] const sf::Text& drawnText() const { return line; }

    // The same notices; the text looks the same whenever it is drawn.
    [[nodiscard]] bool operator==(const RaceNotices& other) const;

private:
    enum class Notice { none, stuckInWall, lapVoid, scoresNotSaved, ghostNotSaved };
    [[nodiscard]] Notice noticeNow(bool racing) const;
    [[nodiscard]] std::string textOf(Notice notice, sf::Keyboard::Key newRaceKey) const;

    StuckInWall stuck;
    bool lapCannotCount = false;
    std::string scoresNotSaved;
    std::string ghostNotSaved;
    // What the line shows, made anew only when that changes: a frame with a notice allocates nothing.
    Notice drawnNotice = Notice::none;
    sf::Keyboard::Key drawnKey = sf::Keyboard::Unknown;
    sf::Text line;
};

} // namespace tolvenkix
