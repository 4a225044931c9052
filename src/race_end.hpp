#pragma once

#include "commands.hpp"
#include "input_mapping.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvenkix {

// The race's end: whether its scores went into the table, whether the score file was read to its
// end (a file that was not is kept before it is replaced), the medal its best lap earned, and the
// end screen drawn with them; Enter there starts a new race. A new race starts with a fresh one.
class RaceEnd {
public:
    // A race that is over and not yet recorded: its last lap was scored in this frame.
    [[nodiscard]] bool isDue(bool racing) const { return !racing && !scoresRecorded; }
    [[nodiscard]] bool isRecorded() const { return scoresRecorded; }
    // The race's scores are going into the table; they go in once.
    void markRecorded() { scoresRecorded = true; }
    [[nodiscard]] bool scoreFileReadToEnd() const { return readToEnd; }
    void noteScoreFileRead(bool wholeFile) { readToEnd = wholeFile; }
    // The medal the race's best lap earned on its circuit and how far off the next one it was;
    // empty on a circuit without an author's time.
    [[nodiscard]] const std::string& medalLine() const { return medal; }
    void awardMedal(std::string line) { medal = std::move(line); }

    // Enter once the race is over: true when it asks for a new race.
    [[nodiscard]] bool handleCommand(Command command, bool racing) const;

    // The end screen beside the car: the race's best lap and the table, its keys as bound beneath,
    // each lap's time right of its line, and the medal line beneath the keys.
    void draw(sf::RenderTarget& target, const sf::Font& font, std::int32_t bestLap,
              const std::vector<std::int32_t>& highScores, sf::Vector2f car, const KeyBindings& keys);
    // The texts the last drawing drew, each kept from frame to frame so that an unchanged line keeps its layout.
    [[nodiscard]] const std::vector<sf::Text>& lineTexts() const { return lines; }
    [[nodiscard]] const std::vector<sf::Text>& hintTexts() const { return hint; }
    [[nodiscard]] const std::vector<sf::Text>& timeTexts() const { return times; }
    [[nodiscard]] const std::vector<sf::Text>& medalTexts() const { return medalText; }

    // The same end of the race, and as many texts drawn.
    [[nodiscard]] bool operator==(const RaceEnd& other) const;

private:
    bool scoresRecorded = false;
    bool readToEnd = true;
    std::string medal;
    std::vector<sf::Text> lines;
    std::vector<sf::Text> hint;
    std::vector<sf::Text> times;
    std::vector<sf::Text> medalText;
};

} // namespace tolvenkix
