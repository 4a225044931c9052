/*
 * Gives the game's windows their mode, context, icon and letterboxed view. The viewport is worked
 * out from sizes alone, in fractions of the window, and fitPictureToWindow applies it to a real
 * one. Those fractions hold for one window shape, so the fit has to be repeated when the shape
 * changes.
 */
#include "window.hpp"

#include "screen_layout.hpp"

#include <cstddef>

namespace tolvenkix {

// The bytes of assets/icons/tolvenkix-64.png, embedded by the build.
extern const unsigned char windowIconPng[];
extern const std::size_t windowIconPngSize;

namespace {

constexpr unsigned windowBitsPerPixel = 32;

} // namespace

sf::VideoMode windowedMode()
{
    return sf::VideoMode(static_cast<unsigned>(viewWidth), static_cast<unsigned>(viewHeight), windowBitsPerPixel);
}

sf::ContextSettings windowContext()
{
    // The last two arguments ask for OpenGL 1.1.
    return sf::ContextSettings(0, 0, 0, 1, 1);
}

sf::FloatRect letterboxViewport(sf::Vector2u windowSize, sf::Vector2u pictureSize)
{
    const sf::FloatRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    if (windowSize.x == 0 || windowSize.y == 0 || pictureSize.x == 0 || pictureSize.y == 0)
        return whole;
    // Compared in whole numbers, so that a window of the picture's proportions is never barred by rounding.
    const auto windowWide = static_cast<unsigned long long>(windowSize.x) * pictureSize.y;
    // Both products are widened before multiplying, as two 32-bit sizes could overflow unsigned.
    const auto pictureWide = static_cast<unsigned long long>(pictureSize.x) * windowSize.y;
    if (windowWide == pictureWide)
        return whole;
    const double windowAspect = static_cast<double>(windowSize.x) / static_cast<double>(windowSize.y);
    const double pictureAspect = static_cast<double>(pictureSize.x) / static_cast<double>(pictureSize.y);
    // Bars left and right: a 2000x500 window with a 1000x500 picture has aspects 4 and 2, so the
    // width is 0.5 and the left edge 0.25.
    if (windowWide > pictureWide) {
        const auto width = static_cast<float>(pictureAspect / windowAspect);
        return {(1.0f - width) / 2.0f, 0.0f, width, 1.0f};
    }
    // Bars above and below: a 1000x1000 window with that picture gives height 0.5 and top 0.25.
    const auto height = static_cast<float>(windowAspect / pictureAspect);
    return {0.0f, (1.0f - height) / 2.0f, 1.0f, height};
}

sf::Image windowIcon()
{
    sf::Image icon;
    if (!icon.loadFromMemory(windowIconPng, windowIconPngSize))
        return sf::Image();
    return icon;
}

void setUpWindow(sf::RenderWindow& window)
{
    // A held key starts one new race, not one per repeat.
    window.setKeyRepeatEnabled(false);
    const sf::Image icon = windowIcon();
    // An icon that failed to decode has no size and is skipped.
    if (icon.getSize().x > 0)
        window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
}

void fitPictureToWindow(sf::RenderWindow& window, sf::View& view)
{
    const sf::Vector2u picture(static_cast<unsigned>(viewWidth), static_cast<unsigned>(viewHeight));
    // Set before setView, because the window keeps its own copy of the view.
    view.setViewport(letterboxViewport(window.getSize(), picture));
    window.setView(view);
}

} // namespace tolvenkix
