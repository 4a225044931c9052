/*
 * Checks how a picture is fitted into a window of another shape, and that the window's icon equals
 * an image file pixel by pixel. The viewport comes back as fractions of the window, so the first
 * test scales it to pixels before comparing.
 */
#include "window.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

namespace {

using tolvenkix::letterboxViewport;

const sf::Vector2u picture(1000, 800);

TEST(LetterboxViewport, ThePictureFillsTheLargestFittingCentredArea)
{
    struct Case {
        sf::Vector2u window;
        // The picture's place in window pixels.
        sf::FloatRect shown;
    };
    // The smaller of the two side ratios sets the scale: 1920x1080 gives min(1.92, 1.35) = 1.35,
    // so the picture is 1350 wide and (1920 - 1350) / 2 = 285 remains on the left.
    const Case cases[] = {
        {{1000, 800}, {0, 0, 1000, 800}},   {{2000, 1600}, {0, 0, 2000, 1600}},   {{500, 400}, {0, 0, 500, 400}},
        {{1600, 800}, {300, 0, 1000, 800}}, {{1200, 800}, {100, 0, 1000, 800}},   {{500, 800}, {0, 200, 500, 400}},
        {{1000, 400}, {250, 0, 500, 400}},  {{1920, 1080}, {285, 0, 1350, 1080}}, {{1, 800}, {0, 399.6f, 1, 0.8f}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.window.x << "x" << testCase.window.y);
        const sf::FloatRect viewport = letterboxViewport(testCase.window, picture);
        const auto width = static_cast<float>(testCase.window.x);
        const auto height = static_cast<float>(testCase.window.y);
        // Fractions such as 100/1200 have no exact float value, hence the tolerance.
        EXPECT_NEAR(viewport.left * width, testCase.shown.left, 1e-3);
        EXPECT_NEAR(viewport.top * height, testCase.shown.top, 1e-3);
        EXPECT_NEAR(viewport.width * width, testCase.shown.width, 1e-3);
        EXPECT_NEAR(viewport.height * height, testCase.shown.height, 1e-3);
    }
}

TEST(LetterboxViewport, IsTheWholeWindowExactlyAtThePicturesProportionsAndWithoutAnArea)
{
    const sf::FloatRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    // Equality is exact here, so rounding must not leave a sliver of border. The last size is also
    // 5:4, but its sides exceed a signed 32-bit int and their products with 800 or 1000 overflow
    // 32 bits.
    for (const sf::Vector2u window :
         {sf::Vector2u(1000, 800), sf::Vector2u(1250, 1000), sf::Vector2u(5, 4), sf::Vector2u(0, 800),
          sf::Vector2u(1000, 0), sf::Vector2u(4000000000u, 3200000000u)})
        EXPECT_EQ(letterboxViewport(window, picture), whole) << window.x << "x" << window.y;
    EXPECT_EQ(letterboxViewport({1000, 800}, {0, 0}), whole);
}

// The window shows the same picture as the desktop, pixel for pixel.
TEST(WindowIcon, IsTheDesktopIcon)
{
    sf::Image desktopIcon;
    ASSERT_TRUE(desktopIcon.loadFromFile((tolvenkix::testing::assetsDirectory() / "icons/tolvenkix-64.png").string()));
    const sf::Image icon = tolvenkix::windowIcon();
    // Sizes are asserted first because getPixel does not check its coordinates.
    ASSERT_EQ(icon.getSize(), sf::Vector2u(64, 64));
    ASSERT_EQ(icon.getSize(), desktopIcon.getSize());
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            ASSERT_EQ(icon.getPixel(x, y).toInteger(), desktopIcon.getPixel(x, y).toInteger()) << x << "," << y;
}

} // namespace
