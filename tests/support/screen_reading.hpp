#pragma once

// Reading the game's window as a player does, by matching it against the game's own drawing:
//   the screen's layout      where the car, the clock, the saved-times list and the end screen stand
//   LitMap                   which pixels of a picture are lit
//   GameLook                 the circuit and lines of text drawn in the game's font, off screen
//   View                     one captured picture with the car's place on the circuit known: overlay
//                            pixels, whether a text is shown, numbers read digit by digit, list lines
//   locateCar                the car's place on the circuit, from where the circuit lies in the picture
//   carHeading               which way the car's glyph points, from how the game's glyph covers the picture

#include "screenshots.hpp"

#include "overlays.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvenkix::testing {

// Where the game draws things, in window pixels; the camera keeps the car at the window's centre.
inline const sf::Vector2i carOnScreen(viewWidth / 2, viewHeight / 2);
inline const sf::Vector2i savedTimesOrigin(carOnScreen.x + static_cast<int>(leftColumnOffsetX), 110);
inline const sf::Vector2i endScreenOrigin(carOnScreen.x, 110);
inline constexpr int lineSpacing = 30;
inline constexpr int savedTimesLineHeight = 24;
inline constexpr int savedTimesLineWidth = 320;
inline constexpr int endScreenLineHeight = 26;
inline constexpr int endScreenLineWidth = 400;
inline const sf::IntRect clockArea(415, 45, 170, 40);
// The split against the ghost, right of the clock.
inline const sf::IntRect splitArea(600, 45, 160, 40);
inline const sf::IntRect savedTimesArea(0, 95, 345, 340);
inline const sf::IntRect speedArea(0, 725, 300, 75);
inline const sf::IntRect carArea(440, 340, 120, 120);
inline const sf::IntRect endScreenArea(490, 100, 420, 345);
// The end screen's keys, a line beneath the longest table.
inline const sf::IntRect endScreenKeysArea(490, 100 + endGameHintLineIndex * lineSpacing, 510, 40);
// The medal the race's best lap earned, a line beneath the keys.
inline const sf::IntRect endScreenMedalArea(490, 100 + endGameMedalLineIndex * lineSpacing, 510, 40);
// A save that failed, a line beneath the medal.
inline const sf::IntRect endScreenNoticeArea(490, 100 + (endGameMedalLineIndex + 1) * lineSpacing, 510, 40);
inline constexpr int carGlyphRadius = 46;

[[nodiscard]] sf::Vector2f toFloat(sf::Vector2i v);
// "(x, y)" in whole pixels, for messages.
[[nodiscard]] std::string describe(sf::Vector2f v);

class LitMap {
public:
    LitMap() = default;
    explicit LitMap(const sf::Image& image);

    [[nodiscard]] bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[index(x, y)]; }
    // Lit where any pixel within one step is lit: room for a picture drawn a fraction of a pixel off.
    [[nodiscard]] LitMap grown() const;
    [[nodiscard]] int width() const { return w; }
    [[nodiscard]] int height() const { return h; }
    // Row y's cells, 1 where lit; y within the map.
    [[nodiscard]] const std::uint8_t* row(int y) const { return &cells[index(0, y)]; }

private:
    [[nodiscard]] std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    }

    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> cells;
};

class GameLook {
public:
    GameLook();

    // The text drawn white on black from the picture's top-left corner, as the game draws its lines.
    [[nodiscard]] sf::Image render(const std::string& text, unsigned size) const;
    // Lines of text are drawn again and again while reading numbers, so each is drawn once.
    [[nodiscard]] const LitMap& text(const std::string& line, unsigned size) const;
    // The circuit at a world point; the camera puts world point p at window p - car + carOnScreen.
    [[nodiscard]] const LitMap& circuit() const { return circuitLit; }
    [[nodiscard]] const LitMap& nearCircuit() const { return circuitNear; }
    // The centres of the car glyph's lit pixels, from the point it is drawn at, unturned.
    [[nodiscard]] const std::vector<sf::Vector2f>& carGlyph() const { return carGlyphPoints; }

private:
    sf::Font font;
    mutable sf::RenderTexture lineCanvas;
    LitMap circuitLit;
    LitMap circuitNear;
    std::vector<sf::Vector2f> carGlyphPoints;
    mutable std::map<std::pair<std::string, unsigned>, LitMap> drawnText;
};

class View {
public:
    View(const GameLook& look_, Screenshot shot_, sf::Vector2i car_);

    [[nodiscard]] sf::Vector2i carPosition() const { return car; }
    [[nodiscard]] const Screenshot& screenshot() const { return shot; }

    // The circuit as the game would draw it at this window pixel, give or take a pixel.
    [[nodiscard]] bool circuitNear(int x, int y) const;
    // Lit pixels that the circuit does not explain: the overlays drawn over it.
    [[nodiscard]] std::size_t overlayPixels(const sf::IntRect& area) const;

    struct Likeness {
        std::size_t textPixels = 0;
        std::size_t mismatches = 0;
    };
    // The text as drawn at the window point, against the picture over an area at least the given size,
    // wherever the circuit and the car leave the picture readable.
    [[nodiscard]] Likeness likeness(const std::string& text, unsigned size, sf::Vector2i at,
                                    sf::Vector2i area = {0, 0}) const;
    // Drawn text matches the picture to within a few pixels of its edges; one wrong character is some 10% off.
    [[nodiscard]] bool shows(const std::string& text, unsigned size, sf::Vector2i at) const;
    // Of several texts for the same place, the one the picture shows, if it shows one and only one clearly.
    [[nodiscard]] std::optional<std::string> whichOf(const std::vector<std::string>& texts, unsigned size,
                                                     sf::Vector2i at) const;
    // Reads the whole number that follows the prefix on a line, digit by digit: each place holds the digit
    // that matches the picture best, and the number ends where a blank matches better than any digit.
    [[nodiscard]] std::optional<long> numberAfter(const std::string& prefix, unsigned size, sf::Vector2i at) const;
    // Lines of a list that starts at the window point: a line is there when it holds overlay pixels.
    [[nodiscard]] int lineCount(sf::Vector2i origin, int width, int lineHeight) const;
    [[nodiscard]] bool isBlankLine(sf::Vector2i origin, int index, int width, int lineHeight) const;

private:
    const GameLook* look;
    Screenshot shot;
    LitMap lit;
    sf::Vector2i car;
};

struct CarFix {
    sf::Vector2i car;
    // Shares of the picture's lit pixels that fall on the circuit: exactly, within a pixel, and exactly for the
    // best place that is not a neighbour of the chosen one.
    double exact = 0.0;
    double near = 0.0;
    double runnerUp = 0.0;
};

// The camera offset within the radius of the guess under which the lit pixels of the picture, the
// overlays left out, fall on the circuit; empty when too little of the picture is lit.
[[nodiscard]] std::optional<CarFix> locateCar(const GameLook& look, const Screenshot& shot, sf::Vector2i guess,
                                              int radius);

// Nearly all of the picture lies on the circuit there, and clearly more of it than anywhere else.
[[nodiscard]] bool isSureFix(const CarFix& fix);

// The turn of the car's glyph in degrees, from 0 to 360: 0 points right, 90 down the window. The car is
// at the given place on the circuit; empty when no turn of the glyph matches the picture well.
[[nodiscard]] std::optional<double> carHeading(const GameLook& look, const Screenshot& shot, sf::Vector2i car);

} // namespace tolvenkix::testing
