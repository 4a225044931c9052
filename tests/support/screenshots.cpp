/*
 * Turns captured window pictures into numbers and yes-or-no answers a test can check: pixels of a
 * colour class, their bounds, differences between two pictures, and a sideways shift. Reads go
 * through a borrowed view of the raw RGBA bytes that does no bounds checking, so an area is either
 * clipped first or tested pixel by pixel. Counting and bounding treat outside pixels as absent,
 * while comparing treats them as different. Nothing here changes a picture once it is built; crops
 * and channel extractions are new pictures.
 */
#include "screenshots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tolvenkix::testing {
namespace {

// Keeps the part of the area that lies in a picture of this size. An area from x -10 with width 30
// becomes x 0 with width 20. One wholly outside gets width or height 0, never negative, so loops
// over it do nothing.
sf::IntRect clipped(const sf::IntRect& area, unsigned width, unsigned height)
{
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, static_cast<int>(width));
    const int bottom = std::min(area.top + area.height, static_cast<int>(height));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Visits row by row, right and bottom edges excluded. It checks no bounds, so callers that read
// pixels pass a clipped area.
template <typename Visit> void forEachPixel(const sf::IntRect& area, Visit visit)
{
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            visit(x, y);
}

// A picture's pixels read in place: comparing and counting go over every pixel of a window many times a
// second while a race is driven.
class Pixels {
public:
    // Only borrows the bytes: the picture or buffer behind them must outlive this object and stay
    // unchanged in size.
    Pixels(const sf::Uint8* rgba, sf::Vector2u size)
        : data(rgba), w(static_cast<int>(size.x)), h(static_cast<int>(size.y))
    {
    }
    explicit Pixels(const Screenshot& shot) : Pixels(shot.picture().getPixelsPtr(), {shot.width(), shot.height()}) {}

    [[nodiscard]] bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    [[nodiscard]] sf::Color at(int x, int y) const
    {
        const sf::Uint8* p = address(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares all four bytes, so a difference in alpha alone counts too. Both points must lie
    // inside their pictures.
    [[nodiscard]] bool same(int x, int y, const Pixels& other, int otherX, int otherY) const
    {
        return std::memcmp(address(x, y), other.address(otherX, otherY), 4) == 0;
    }

private:
    [[nodiscard]] const sf::Uint8* address(int x, int y) const
    {
        // Rows follow each other without padding, four bytes to a pixel: in a picture 100 wide,
        // (3, 2) starts at byte 812.
        return data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    }

    const sf::Uint8* data;
    int w;
    int h;
};

// Pixels of the area that differ between `before` and `after` shifted by `offset`, counted up to `enough`.
std::size_t countDiffering(const Pixels& before, const Pixels& after, const sf::IntRect& area, sf::Vector2i offset,
                           std::size_t enough)
{
    std::size_t count = 0;
    // The limit is checked between rows only, so the count can pass `enough` by up to a row less
    // one pixel. Callers may compare it with >= but not take it as exact.
    for (int y = area.top; y < area.top + area.height && count < enough; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const int movedX = x + offset.x;
            const int movedY = y + offset.y;
            // The order matters: both bounds tests come before the unchecked read, and a pixel
            // outside either picture counts as differing.
            if (!before.contains(x, y) || !after.contains(movedX, movedY) || !before.same(x, y, after, movedX, movedY))
                ++count;
        }
    return count;
}

// Counts lit pixels per column, with index 0 at the area's left edge. The area must already be
// clipped, as the reads are unchecked.
std::vector<int> litColumnProfile(const Screenshot& shot, const sf::IntRect& area)
{
    const Pixels pixels(shot);
    std::vector<int> profile(static_cast<std::size_t>(area.width), 0);
    forEachPixel(area, [&](int x, int y) {
        if (isLit(pixels.at(x, y)))
            ++profile[static_cast<std::size_t>(x - area.left)];
    });
    return profile;
}

} // namespace

bool isBlack(sf::Color c)
{
    // The gap up to isLit's 64 is deliberate room: a pixel of brightness 8 to 63 is neither black
    // nor lit.
    return c.r < 8 && c.g < 8 && c.b < 8;
}

bool isLit(sf::Color c)
{
    // The brightest channel decides, so pure blue is as lit as white; an average would put it near
    // the threshold.
    return std::max({c.r, c.g, c.b}) >= 64;
}

bool isBrightWhite(sf::Color c)
{
    return c.r >= 200 && c.g >= 200 && c.b >= 200;
}

bool isGreen(sf::Color c)
{
    return c.g >= 96 && c.r < 64 && c.b < 64;
}

bool isRed(sf::Color c)
{
    return c.r >= 96 && c.g < 64 && c.b < 64;
}

bool isYellow(sf::Color c)
{
    return c.r >= 96 && c.g >= 96 && c.b < 64;
}

bool isBlue(sf::Color c)
{
    return c.b >= 96 && c.r < 64 && c.g < 64;
}

bool isGhostViolet(sf::Color c)
{
    // Judged by channel differences, not levels: (100, 60, 120) passes, while white and greys fail
    // because blue does not exceed green.
    return c.b >= 48 && c.b >= c.g + 24 && c.r >= c.g + 12;
}

Screenshot::Screenshot(sf::Image picture) : image(std::move(picture)) {}

sf::IntRect Screenshot::whole() const
{
    return {0, 0, static_cast<int>(width()), static_cast<int>(height())};
}

std::size_t Screenshot::countPixels(const sf::IntRect& area, const PixelTest& test) const
{
    const Pixels pixels(*this);
    std::size_t count = 0;
    forEachPixel(clipped(area, width(), height()), [&](int x, int y) {
        if (test(pixels.at(x, y)))
            ++count;
    });
    return count;
}

std::optional<sf::IntRect> Screenshot::boundsOf(const sf::IntRect& area, const PixelTest& test) const
{
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    // Clipped coordinates are never negative, so -1 surviving the scan means that nothing matched.
    int right = -1;
    int bottom = -1;
    const Pixels pixels(*this);
    forEachPixel(clipped(area, width(), height()), [&](int x, int y) {
        if (!test(pixels.at(x, y)))
            return;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    });
    if (right < 0)
        return std::nullopt;
    // The edges found are both inside the box, hence the 1: a single matching pixel gives a 1 by 1
    // rectangle.
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

bool Screenshot::isAllBlack() const
{
    return countPixels(whole(), [](sf::Color c) { return !isBlack(c); }) == 0;
}

Screenshot Screenshot::cropped(const sf::IntRect& area) const
{
    const sf::IntRect inside = clipped(area, width(), height());
    sf::Image part;
    part.create(static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
    part.copy(image, 0, 0, inside);
    return Screenshot(std::move(part));
}

Screenshot Screenshot::channelAlone(const sf::IntRect& area, sf::Uint8 sf::Color::*shown,
                                    sf::Uint8 sf::Color::*against) const
{
    const sf::IntRect inside = clipped(area, width(), height());
    sf::Image alone;
    // Full size rather than cropped, so window coordinates stay valid in the result.
    alone.create(width(), height(), sf::Color::Black);
    for (int y = inside.top; y < inside.top + inside.height; ++y)
        for (int x = inside.left; x < inside.left + inside.width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            // A pure colour drawn with coverage a over a background with as much of the other channel
            // leaves the difference 255 a.
            const auto share = static_cast<sf::Uint8>(c.*shown > c.*against ? c.*shown - c.*against : 0);
            // Half-covered green over white is about (127, 255, 127) and leaves 128; bare white or
            // black leaves 0.
            alone.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), {share, share, share});
        }
    return Screenshot(std::move(alone));
}

Screenshot Screenshot::greenAlone(const sf::IntRect& area) const
{
    return channelAlone(area, &sf::Color::g, &sf::Color::b);
}

Screenshot Screenshot::blueAlone(const sf::IntRect& area) const
{
    return channelAlone(area, &sf::Color::b, &sf::Color::g);
}

bool Screenshot::savePng(const std::filesystem::path& path) const
{
    return image.saveToFile(path.string());
}

std::size_t differingPixels(const Screenshot& a, const Screenshot& b, const sf::IntRect& area)
{
    return differingPixelsShifted(a, b, area, {0, 0});
}

std::size_t differingPixels(const Screenshot& a, const Screenshot& b)
{
    // The larger of each dimension, so pictures of unequal size differ: 100 by 50 against 100 by
    // 60 gives at least 1000.
    const sf::IntRect both(0, 0, static_cast<int>(std::max(a.width(), b.width())),
                           static_cast<int>(std::max(a.height(), b.height())));
    return differingPixels(a, b, both);
}

std::size_t differingPixelsShifted(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area,
                                   sf::Vector2i offset)
{
    return countDiffering(Pixels(original), Pixels(moved), area, offset, std::numeric_limits<std::size_t>::max());
}

bool differsEnough(const Screenshot& previous, const sf::Uint8* rgba, sf::Vector2u size, const sf::IntRect& area,
                   std::size_t enough)
{
    return countDiffering(Pixels(previous), Pixels(rgba, size), area, {0, 0}, enough) >= enough;
}

int horizontalShift(const Screenshot& original, const Screenshot& moved, const sf::IntRect& area, int maxShift)
{
    // Clipped to the smaller of both sizes, so the two profiles have the same length and the same
    // starting column.
    const sf::IntRect inside =
        clipped(area, std::min(original.width(), moved.width()), std::min(original.height(), moved.height()));
    const std::vector<int> before = litColumnProfile(original, inside);
    const std::vector<int> after = litColumnProfile(moved, inside);
    const int columns = inside.width;
    // At least half the area must overlap, or a shift could match on a sliver of empty columns.
    maxShift = std::min(maxShift, columns / 2);

    int bestShift = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int magnitude = 0; magnitude <= maxShift; ++magnitude) {
        // Right is tried before left at each distance, so a tie between 3 and -3 gives 3.
        for (const int shift : {magnitude, -magnitude}) {
            long long total = 0;
            int overlap = 0;
            // Keeps both x and x + shift within the profiles: with 10 columns, shift 3 compares x
            // 0 to 6 and shift -3 compares x 3 to 9.
            for (int x = std::max(0, -shift); x < std::min(columns, columns - shift); ++x) {
                total += std::abs(before[static_cast<std::size_t>(x)] - after[static_cast<std::size_t>(x + shift)]);
                ++overlap;
            }
            // The mean per column, as a plain total would favour large shifts that compare fewer
            // columns. An empty area gives 0/0, a NaN that beats nothing, so the result stays 0.
            const double cost = static_cast<double>(total) / static_cast<double>(overlap);
            // Strictly better only, so ties go to the smaller shift.
            if (cost < bestCost) {
                bestCost = cost;
                bestShift = shift;
            }
        }
    }
    return bestShift;
}

std::filesystem::path screenshotDirectory()
{
#ifdef TOLVENKIX_SCREENSHOT_DIR
    const std::filesystem::path folder = TOLVENKIX_SCREENSHOT_DIR;
#else
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolvenkix-test-screenshots";
#endif
    // An existing folder is no error here; a folder that cannot be created throws.
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path saveScreenshot(const Screenshot& shot, const std::string& name)
{
    std::string prefix;
    // Null outside a running test, in which case the file name has no prefix.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        prefix = std::string(test->test_suite_name()) + "." + test->name() + "-";
        // Parameterised tests have slashes in their names, which would be read as folders:
        // "Suite/0.Works/1-" becomes "Suite_0.Works_1-". Only the prefix is treated, not `name`.
        std::replace(prefix.begin(), prefix.end(), '/', '_');
    }
    const std::filesystem::path path = screenshotDirectory() / (prefix + name + ".png");
    if (!shot.savePng(path))
        throw std::runtime_error("cannot save " + path.string());
    return path;
}

} // namespace tolvenkix::testing
