/*
 * Reads the game's window by reducing pictures to lit and dark pixels and comparing them with text
 * drawn off screen in the game's font. GameLook holds the reference drawings: the circuit, a copy
 * grown by one pixel, and the car's glyph. locateCar() slides a screenshot's lit pixels over the
 * circuit to find which circuit pixel lies at carOnScreen. View and carHeading() need that
 * position first, because they use it to leave out pixels the circuit may have lit. What remains
 * is read as overlay text or as the turned glyph.
 */
#include "screen_reading.hpp"

#include "files.hpp"

#include "car_tuning.hpp"
#include "media.hpp"
#include "track_map.hpp"

#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tolvenkix::testing {
namespace {

// The right and bottom edges are outside, so areas that touch share no pixel.
bool inside(const sf::IntRect& area, int x, int y)
{
    return x >= area.left && y >= area.top && x < area.left + area.width && y < area.top + area.height;
}

} // namespace

sf::Vector2f toFloat(sf::Vector2i v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

std::string describe(sf::Vector2f v)
{
    std::ostringstream text;
    text << "(" << std::lround(v.x) << ", " << std::lround(v.y) << ")";
    return text.str();
}

// The cells are sized from w and h, so those two must be initialised first. SFML stores four bytes
// per pixel, row by row from the top; the fourth, alpha, is stepped over.
LitMap::LitMap(const sf::Image& image)
    : w(static_cast<int>(image.getSize().x)), h(static_cast<int>(image.getSize().y)),
      cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)
{
    // Read in place: a race's driver maps every picture it takes.
    const sf::Uint8* pixel = image.getPixelsPtr();
    for (std::uint8_t& cell : cells) {
        cell = isLit(sf::Color(pixel[0], pixel[1], pixel[2])) ? 1 : 0;
        pixel += 4;
    }
}

// Spreads each lit cell to its eight neighbours, so a lone pixel becomes a 3 by 3 block, cut off
// at the edges. Writing to a second map keeps freshly lit cells from spreading further.
// Comparisons against the result forgive an offset of one pixel.
LitMap LitMap::grown() const
{
    LitMap out;
    out.w = w;
    out.h = h;
    out.cells.assign(cells.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cells[index(x, y)])
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                            out.cells[index(x + dx, y + dy)] = 1;
    return out;
}

GameLook::GameLook()
{
    // The font and the canvas must both be ready before the first render() below.
    if (!font.loadFromFile((assetsDirectory() / tolvenkix::fontFile).string()))
        throw std::runtime_error("cannot load the game's font");
    if (!lineCanvas.create(700, 48))
        throw std::runtime_error("cannot draw text off screen");
    const sf::Image picture = render(tolvenkix::trackPicture(), tolvenkix::readoutCharacterSize);
    circuitLit = LitMap(picture);
    circuitNear = circuitLit.grown();
    const LitMap glyph(render(tolvenkix::carGlyphText, tolvenkix::carGlyphCharacterSize));
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (glyph.at(x, y))
                carGlyphPoints.emplace_back(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

// Draws white text on black with the text's origin at the picture's top left corner, not cropped
// to the ink, so a pixel's place in the picture is its offset from where the game puts the text.
// The margin covers the fraction cut off: a right edge at 102.6 gives a width of 105.
sf::Image GameLook::render(const std::string& text, unsigned size) const
{
    sf::Text shape(text, font, size);
    shape.setFillColor(sf::Color::White);
    const sf::FloatRect bounds = shape.getLocalBounds();
    const sf::Vector2u extent(static_cast<unsigned>(bounds.left + bounds.width) + 3,
                              static_cast<unsigned>(bounds.top + bounds.height) + 3);
    // One canvas serves every short line; a new one per line would cost a drawing context each.
    sf::RenderTexture wide;
    sf::RenderTexture* canvas = &lineCanvas;
    if (extent.x > lineCanvas.getSize().x || extent.y > lineCanvas.getSize().y) {
        if (!wide.create(extent.x, extent.y))
            throw std::runtime_error("cannot draw text off screen");
        canvas = &wide;
    }
    canvas->clear(sf::Color::Black);
    canvas->draw(shape);
    // The texture holds the finished drawing only after display(), so the copy has to follow it.
    canvas->display();
    const sf::Image whole = canvas->getTexture().copyToImage();
    sf::Image picture;
    picture.create(extent.x, extent.y);
    picture.copy(whole, 0, 0, sf::IntRect(0, 0, static_cast<int>(extent.x), static_cast<int>(extent.y)));
    return picture;
}

// Draws each pair of text and size once and keeps it, as the digit search in numberAfter() asks
// for the same lines again and again.
const LitMap& GameLook::text(const std::string& line, unsigned size) const
{
    const auto key = std::make_pair(line, size);
    auto found = drawnText.find(key);
    if (found == drawnText.end())
        found = drawnText.emplace(key, LitMap(render(line, size))).first;
    return found->second;
}

// The lit map is made from the member shot, after the picture has been moved into it, so shot must
// be initialised before lit. The look is kept by pointer and has to outlive the view.
View::View(const GameLook& look_, Screenshot shot_, sf::Vector2i car_)
    : look(&look_), shot(std::move(shot_)), lit(shot.picture()), car(car_)
{
}

// Shifts a window pixel to circuit coordinates: the one 5 to the right of carOnScreen is the
// circuit pixel 5 to the right of car. A wrong car position therefore spoils every reading of the
// view.
bool View::circuitNear(int x, int y) const
{
    return look->nearCircuit().at(x - carOnScreen.x + car.x, y - carOnScreen.y + car.y);
}

std::size_t View::overlayPixels(const sf::IntRect& area) const
{
    std::size_t count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            if (lit.at(x, y) && !circuitNear(x, y))
                ++count;
    return count;
}

// Counts only pixels that can tell something: those off the window, near the circuit or within the
// car's radius are skipped for both totals. A larger area stretches the comparison beyond the
// drawn text, so lit pixels left over there can count against it.
View::Likeness View::likeness(const std::string& text, unsigned size, sf::Vector2i at, sf::Vector2i area) const
{
    const LitMap& drawn = look->text(text, size);
    const int width = std::max(drawn.width(), area.x);
    const int height = std::max(drawn.height(), area.y);
    Likeness result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int wx = at.x + x;
            const int wy = at.y + y;
            if (wx < 0 || wy < 0 || wx >= static_cast<int>(shot.width()) || wy >= static_cast<int>(shot.height()))
                continue;
            if (circuitNear(wx, wy) || std::hypot(wx - carOnScreen.x, wy - carOnScreen.y) < carGlyphRadius)
                continue;
            result.textPixels += drawn.at(x, y) ? 1u : 0u;
            result.mismatches += drawn.at(x, y) != lit.at(wx, wy) ? 1u : 0u;
        }
    return result;
}

bool View::shows(const std::string& text, unsigned size, sf::Vector2i at) const
{
    const Likeness l = likeness(text, size, at);
    // Up to 4 percent may differ: 100 text pixels allow 4 mismatches, while 5 give 125 and fail.
    // The minimum of 30 keeps a text that is almost wholly hidden from passing with nothing to
    // compare.
    return l.textPixels >= 30 && l.mismatches * 25 <= l.textPixels;
}

std::optional<std::string> View::whichOf(const std::vector<std::string>& texts, unsigned size, sf::Vector2i at) const
{
    std::optional<std::string> shown;
    for (const std::string& text : texts)
        if (shows(text, size, at)) {
            // Two matching texts make the reading ambiguous, so neither is returned.
            if (shown)
                return std::nullopt;
            shown = text;
        }
    return shown;
}

// Builds the number from the left, each round adding the digit that lowers the mismatches most and
// stopping when none does. For a shown 42 it takes 4, then 2, and a third digit would only add
// mismatches. Nine digits at most, which fit even a 32-bit long.
std::optional<long> View::numberAfter(const std::string& prefix, unsigned size, sf::Vector2i at) const
{
    std::string digits;
    while (digits.size() < 9) {
        const LitMap& wider = look->text(prefix + digits + "0", size);
        // The shorter text and its extensions are compared over the same area, one digit wider;
        // otherwise the shorter one would not be charged for a digit still on the screen.
        const sf::Vector2i area(wider.width(), wider.height());
        std::size_t best = likeness(prefix + digits, size, at, area).mismatches;
        char bestDigit = '\0';
        for (char d = '0'; d <= '9'; ++d) {
            const std::size_t m = likeness(prefix + digits + d, size, at, area).mismatches;
            if (m < best) {
                best = m;
                bestDigit = d;
            }
        }
        if (bestDigit == '\0')
            break;
        digits += bestDigit;
    }
    // The search finds the best digits even on a poor match, so the whole line must still pass the
    // strict test.
    if (digits.empty() || !shows(prefix + digits, size, at))
        return std::nullopt;
    return std::stol(digits);
}

// Counts from the top and stops at the first strip with fewer than 40 overlay pixels, so lines
// below a gap are not counted.
int View::lineCount(sf::Vector2i origin, int width, int lineHeight) const
{
    int lines = 0;
    while (lines < 16 && overlayPixels({origin.x, origin.y + lines * lineSpacing, width, lineHeight}) >= 40)
        ++lines;
    return lines;
}

bool View::isBlankLine(sf::Vector2i origin, int index, int width, int lineHeight) const
{
    // Allows three stray pixels. A strip with 4 to 39 is neither blank here nor a line to
    // lineCount().
    return overlayPixels({origin.x, origin.y + index * lineSpacing, width, lineHeight}) <= 3;
}

// Tries every car position within the radius of the guess in each direction and scores it by the
// share of the lit pixels that fall on the circuit. The best match is returned even when it is
// weak; isSureFix() judges it. Nothing is returned when too few pixels are left to compare.
std::optional<CarFix> locateCar(const GameLook& look, const Screenshot& shot, sf::Vector2i guess, int radius)
{
    const LitMap lit(shot.picture());
    std::vector<sf::Vector2i> seen;
    for (int y = 0; y < lit.height(); ++y)
        for (int x = 0; x < lit.width(); ++x) {
            if (!lit.at(x, y))
                continue;
            // Overlays and the car do not move with the circuit, so their pixels would count
            // against the right position.
            if (inside(savedTimesArea, x, y) || inside(clockArea, x, y) || inside(splitArea, x, y) ||
                inside(speedArea, x, y) || inside(carArea, x, y) || inside(endScreenArea, x, y) ||
                inside(endScreenKeysArea, x, y) || inside(endScreenMedalArea, x, y) ||
                inside(endScreenNoticeArea, x, y))
                continue;
            seen.emplace_back(x - carOnScreen.x, y - carOnScreen.y);
        }
    if (seen.size() < 500)
        return std::nullopt;
    // A spread-out sample keeps the search quick; the best few candidates are then scored with every pixel.
    const std::size_t stride = std::max<std::size_t>(1, seen.size() / 2500);
    std::vector<sf::Vector2i> sample;
    for (std::size_t i = 0; i < seen.size(); i += stride)
        sample.push_back(seen[i]);

    const auto fraction = [](const LitMap& circuit, const std::vector<sf::Vector2i>& points, sf::Vector2i car) {
        std::size_t hits = 0;
        for (const sf::Vector2i& p : points)
            hits += circuit.at(p.x + car.x, p.y + car.y) ? 1u : 0u;
        return static_cast<double>(hits) / static_cast<double>(points.size());
    };
    // Every candidate's hits at once, a point at a time, so that each adds up a stretch of one circuit row.
    const int side = 2 * radius + 1;
    const LitMap& circuit = look.circuit();
    std::vector<std::size_t> hits(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    for (const sf::Vector2i& p : sample) {
        // For one pixel, the candidates of a row differ only in x and so fall on neighbouring
        // cells of one circuit row. The stretch is clipped to the circuit, and subtracting firstX
        // restores the candidate's column. Cells are 0 or 1, so adding them counts hits.
        const int firstX = p.x + guess.x - radius;
        const int fromX = std::max(firstX, 0);
        const int toX = std::min(firstX + side, circuit.width());
        if (fromX >= toX)
            continue;
        for (int row = 0; row < side; ++row) {
            const int y = p.y + guess.y - radius + row;
            if (y < 0 || y >= circuit.height())
                continue;
            const std::uint8_t* cells = circuit.row(y);
            std::size_t* out = &hits[static_cast<std::size_t>(row) * static_cast<std::size_t>(side)];
            for (int x = fromX; x < toX; ++x)
                out[x - firstX] += cells[x];
        }
    }
    std::vector<std::pair<double, sf::Vector2i>> candidates;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const std::size_t count = hits[static_cast<std::size_t>(dy + radius) * static_cast<std::size_t>(side) +
                                           static_cast<std::size_t>(dx + radius)];
            candidates.emplace_back(static_cast<double>(count) / static_cast<double>(sample.size()),
                                    sf::Vector2i(guess.x + dx, guess.y + dy));
        }
    // Only the first 40 are put in order and scored anew; the rest keep their sample scores and
    // are not looked at again.
    const std::size_t keep = std::min<std::size_t>(40, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keep; ++i)
        candidates[i].first = fraction(look.circuit(), seen, candidates[i].second);
    std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    CarFix fix;
    fix.car = candidates[0].second;
    fix.exact = candidates[0].first;
    // Measured on the grown circuit, so pixels that are one off still count here, unlike in exact.
    fix.near = fraction(look.nearCircuit(), seen, fix.car);
    for (std::size_t i = 1; i < keep; ++i) {
        const sf::Vector2i d = candidates[i].second - fix.car;
        // Positions within 2 pixels both ways overlap the best one and score nearly as well, so
        // they are no rival. The list is sorted, so the first one farther off is the strongest.
        if (std::abs(d.x) > 2 || std::abs(d.y) > 2) {
            fix.runnerUp = candidates[i].first;
            break;
        }
    }
    return fix;
}

bool isSureFix(const CarFix& fix)
{
    // Nearly all pixels must be explained, and no distant position may come close: an exact share
    // of 0.8 needs a runner-up of at most 0.7.
    return fix.near >= 0.95 && fix.exact >= fix.runnerUp + 0.1;
}

std::optional<double> carHeading(const GameLook& look, const Screenshot& shot, sf::Vector2i car)
{
    // Grown so that a turned glyph pixel that lands one off still counts as lit. The map covers
    // only carArea, hence the shift by its corner when it is read below.
    const LitMap lit = LitMap(shot.cropped(carArea).picture()).grown();
    const std::vector<sf::Vector2f>& glyph = look.carGlyph();
    if (glyph.empty())
        return std::nullopt;
    // Each glyph pixel over black where the picture is lit counts for the turn, over black where it is dark
    // against it; over the circuit it tells nothing.
    double bestScore = -1.0;
    int bestDegrees = 0;
    for (int degrees = 0; degrees < 360; ++degrees) {
        const double angle = degrees * 3.141592653589793 / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        long score = 0;
        for (const sf::Vector2f& p : glyph) {
            const auto px = static_cast<double>(p.x);
            const auto py = static_cast<double>(p.y);
            // Turns the glyph about its own origin, placed at carOnScreen. As y grows downwards,
            // degrees run clockwise: at 90 a point to the right of the origin ends up below it.
            const auto x = static_cast<int>(std::floor(carOnScreen.x + px * c - py * s));
            const auto y = static_cast<int>(std::floor(carOnScreen.y + px * s + py * c));
            if (look.nearCircuit().at(x - carOnScreen.x + car.x, y - carOnScreen.y + car.y))
                continue;
            score += lit.at(x - carArea.left, y - carArea.top) ? 1 : -1;
        }
        // Divided by all glyph pixels, including those skipped over the circuit: of 100 with 20
        // skipped, 75 lit and 5 dark, the share is 0.7. A car mostly over circuit text thus gets
        // no heading. On a tie the smaller angle stays.
        const double share = static_cast<double>(score) / static_cast<double>(glyph.size());
        if (share > bestScore) {
            bestScore = share;
            bestDegrees = degrees;
        }
    }
    if (bestScore < 0.5)
        return std::nullopt;
    return static_cast<double>(bestDegrees);
}

} // namespace tolvenkix::testing
