#pragma once

#include "input_mapping.hpp"
#include "race_rules.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvenkix {

// One line of an overlay: its text and where it stands in the world.
struct OverlayLine {
    std::string text;
    sf::Vector2f position;
};

inline constexpr unsigned savedTimesCharacterSize = 18;
inline constexpr unsigned endGameCharacterSize = 20;
// A size smaller, so that the line fits beside the car in the view.
inline constexpr unsigned endGameHintCharacterSize = 18;

// The list at the left: lap points so far, then the quadrant marks of the lap in progress.
[[nodiscard]] std::vector<OverlayLine> savedTimesLines(const std::vector<std::uint32_t>& lapScores,
                                                       const std::vector<QuadrantMark>& quadrantLog, sf::Vector2f car);

// The lines [first, end) of a list.
struct LineRange {
    std::size_t first = 0;
    std::size_t end = 0;
};

// The lines of the saved-times list that can show between the heights top and bottom of the world;
// the rest draw no pixel there. The log of a lap that has left the route grows for as long as the
// race goes on, and the frame draws only these.
[[nodiscard]] LineRange savedTimesInView(const std::vector<std::uint32_t>& lapScores,
                                         const std::vector<QuadrantMark>& quadrantLog, sf::Vector2f car, float top,
                                         float bottom);

// Line `index` of the saved-times list, as savedTimesLines has it, written over `text`.
void writeSavedTimesLine(const std::vector<std::uint32_t>& lapScores, const std::vector<QuadrantMark>& quadrantLog,
                         std::size_t index, std::string& text);
[[nodiscard]] sf::Vector2f savedTimesLinePosition(std::size_t index, sf::Vector2f car);

// Whether a text already shows this string, found without converting it: setString would widen
// every character through the locale only to find the text unchanged. ASCII widens to itself in
// every locale; any other byte counts as a difference.
[[nodiscard]] bool showsAscii(const sf::String& shown, const std::string& text);

// The end screen: the race's best lap, then the high-score table.
[[nodiscard]] std::vector<OverlayLine> endGameLines(std::int32_t bestLap, const std::vector<std::int32_t>& highScores,
                                                    sf::Vector2f car);

// Right of each end-screen line, the lap's time as its points count it: "41.732 s", drawn apart so
// that the lines themselves stay as they are.
[[nodiscard]] std::vector<OverlayLine> endGameTimeLines(std::int32_t bestLap,
                                                        const std::vector<std::int32_t>& highScores, sf::Vector2f car);

// Where line `index` of the end screen's stack stands, counted as endGameLines counts them.
[[nodiscard]] sf::Vector2f endGameLinePosition(std::size_t index, sf::Vector2f car);

// The medal line, a line beneath the end screen's keys.
[[nodiscard]] OverlayLine endGameMedalLine(const std::string& text, sf::Vector2f car);

// The keys of the end screen as bound: "Enter: race again   R: new race   M: music".
[[nodiscard]] std::string endGameHint(const KeyBindings& keys);
// They stand beneath the place the longest table reaches, so that they never move.
[[nodiscard]] OverlayLine endGameHintLine(const KeyBindings& keys, sf::Vector2f car);

// The best lap and ten high scores, then one blank line.
inline constexpr int endGameHintLineIndex = 12;
inline constexpr int endGameMedalLineIndex = endGameHintLineIndex + 1;
// Where the lap times stand, right of the end screen's longest line ("High Score #10: 100000").
inline constexpr float endGameTimeOffsetX = 290.0f;

// The saved-times list as the frame draws it: only the lines in view, each with the text that drew
// it last frame, written into the one kept string, so that a frame costs the same however long
// the quadrant log grows (a lap that has left the route logs marks for as long as the race goes on).
class SavedTimesList {
public:
    void draw(sf::RenderTarget& target, const sf::Font& font, const std::vector<std::uint32_t>& lapScores,
              const std::vector<QuadrantMark>& quadrantLog, sf::Vector2f car);
    // The texts the last drawing drew, the lines in view.
    [[nodiscard]] const std::vector<sf::Text>& drawnTexts() const { return texts; }

private:
    std::vector<sf::Text> texts;
    std::string lineText;
};

} // namespace tolvenkix
