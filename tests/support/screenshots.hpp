#pragma once

// Pictures of the window, as captured by X11Session::capture:
//   isBlack, isLit, isGreen...   colour classes as the game draws them, tolerant of antialiased edges
//   Screenshot                   an RGB picture: count, bound and crop the pixels of a class, and
//                                the green or the blue in an area alone, whatever stands behind it
//   differingPixels...           compare two pictures, as they are or shifted
//   saveScreenshot               keeps a picture in the build tree as "<Suite>.<Test>-<name>.png"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvenkix::testing {

using PixelTest = std::function<bool(sf::Color)>;

[[nodiscard]] bool isBlack(sf::Color c);
[[nodiscard]] bool isLit(sf::Color c);
[[nodiscard]] bool isBrightWhite(sf::Color c);
[[nodiscard]] bool isGreen(sf::Color c);
[[nodiscard]] bool isRed(sf::Color c);
[[nodiscard]] bool isYellow(sf::Color c);
[[nodiscard]] bool isBlue(sf::Color c);
// The see-through violet ghost car, over black or over the white circuit.
[[nodiscard]] bool isGhostViolet(sf::Color c);

class Screenshot {
public:
    explicit Screenshot(sf::Image picture);

    [[nodiscard]] unsigned width() const { return image.getSize().x; }
    [[nodiscard]] unsigned height() const { return image.getSize().y; }
    [[nodiscard]] sf::IntRect whole() const;
    [[nodiscard]] sf::Color pixel(unsigned x, unsigned y) const { return image.getPixel(x, y); }
    [[nodiscard]] const sf::Image& picture() const { return image; }

    // The area is clipped to the picture.
    [[nodiscard]] std::size_t countPixels(const sf::IntRect& area, const PixelTest& test) const;
    // The smallest rectangle holding every matching pixel of the area; empty when none match.
    [[nodiscard]] std::optional<sf::IntRect> boundsOf(const sf::IntRect& area, const PixelTest& test) const;
    [[nodiscard]] bool isAllBlack() const;
    [[nodiscard]] Screenshot cropped(const sf::IntRect& area) const;
    // The area's pure green alone, white on black, the rest of the picture black: green text reads as over
    // black wherever it stands over a background with as much blue as green (the circuit's white, its red
    // outline, black).
    [[nodiscard]] Screenshot greenAlone(const sf::IntRect& area) const;
    // The same for pure blue, over a background with as much green as blue.
    [[nodiscard]] Screenshot blueAlone(const sf::IntRect& area) const;

    bool savePng(const std::filesystem::path& path) const;

private:
    // The area as the share by which one channel of each pixel exceeds another, white on black.
    [[nodiscard]] Screenshot channelAlone(const sf::IntRect& area, sf::Uint8 sf::Color::*shown,
                                          sf::Uint8 sf::Color::*against) const;

    sf::Image image;
};

// Pixels that differ between the same area of two pictures; a pixel outside either one counts as differing.
[[nodiscard]] std::size_t differingPixels(const Screenshot& a, const Screenshot& b, const sf::IntRect& area);
[[nodiscard]] std::size_t differingPixels(const Screenshot& a, const Screenshot& b);
// Whether differingPixels(previous, the picture of `rgba`, area) reaches `enough`, counting no further;
// `rgba` holds RGBA rows of the size given, not yet made into a picture.
[[nodiscard]] bool differsEnough(const Screenshot& previous, const sf::Uint8* rgba, sf::Vector2u size,
                                 const sf::IntRect& area, std::size_t enough);
// The same area of `moved`, shifted by `offset`, against `original`: zero when the picture moved exactly so.
[[nodiscard]] std::size_t differingPixelsShifted(const Screenshot& original, const Screenshot& moved,
                                                 const sf::IntRect& area, sf::Vector2i offset);

// How far `moved` shows the area's content to the right of where `original` shows it, found by matching
// the per-column count of lit pixels over shifts from -maxShift to maxShift; small vertical drift is tolerated.
[[nodiscard]] int horizontalShift(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area,
                                  int maxShift);

// The folder in the build tree where tests leave their screenshots; created on first use.
[[nodiscard]] std::filesystem::path screenshotDirectory();
std::filesystem::path saveScreenshot(const Screenshot& shot, const std::string& name);

} // namespace tolvenkix::testing
