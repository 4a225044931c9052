// What a desktop shows of the built game beyond the race: its window icon, its picture in a resized
// window, and the music switched off and on again as a player hears it.

#include "running_game.hpp"
#include "screen_reading.hpp"

#include "window.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tolvenkix::testing;

// The output of one of the display's command-line tools.
std::string toolOutput(const std::string& tool, const std::vector<std::string>& arguments)
{
    const CommandResult result = runCommand("/usr/bin/" + tool, arguments, exitTimeout);
    if (result.status != ExitStatus::exitedWith(0))
        throw std::runtime_error(tool + " failed: " + result.output);
    return result.output;
}

class Desktop : public RunningGame {
protected:
    void tap(KeySymbol key)
    {
        x11.keyDown(key);
        x11.keyUp(key);
    }
};

// The window manager's icon property holds width, height, then a pixel per number as 0xAARRGGBB.
TEST_F(Desktop, TheWindowCarriesTheDesktopIcon)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::istringstream property(
        toolOutput("xprop", {"-id", std::to_string(window), "-f", "_NET_WM_ICON", "32c", "=$0+\n", "_NET_WM_ICON"}));
    std::string name;
    std::getline(property, name, '=');
    ASSERT_EQ(name, "_NET_WM_ICON(CARDINAL)") << "the window has no icon";
    std::vector<std::uint32_t> numbers;
    for (std::string number; std::getline(property, number, ',');)
        numbers.push_back(static_cast<std::uint32_t>(std::stoul(number)));

    sf::Image desktopIcon;
    ASSERT_TRUE(desktopIcon.loadFromFile((assetsDirectory() / "icons/tolvenkix-64.png").string()));
    const sf::Vector2u size = desktopIcon.getSize();
    ASSERT_EQ(numbers.size(), 2u + size.x * size.y);
    EXPECT_EQ(numbers[0], size.x);
    EXPECT_EQ(numbers[1], size.y);
    std::size_t differing = 0;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x) {
            const sf::Color c = desktopIcon.getPixel(x, y);
            const std::uint32_t argb =
                std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
            differing += numbers[2 + y * size.x + x] != argb ? 1u : 0u;
        }
    EXPECT_EQ(differing, 0u);

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// Rows of the area where at least 90% of the pixels are lit: the top straight's inner wall.
std::vector<int> fullyLitRows(const Screenshot& shot, const sf::IntRect& area)
{
    std::vector<int> rows;
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::size_t lit = shot.countPixels({area.left, y, area.width, 1}, isLit);
        if (lit * 10 >= static_cast<std::size_t>(area.width) * 9)
            rows.push_back(y);
    }
    return rows;
}

std::size_t notQuiteBlack(const Screenshot& shot, const sf::IntRect& area)
{
    return shot.countPixels(area, [](sf::Color c) { return c != sf::Color::Black; });
}

TEST_F(Desktop, AResizedWindowShowsThePictureAtItsProportionsBetweenBlackBars)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot startPicture = freshFrame("start");
    const std::vector<int> startWalls = fullyLitRows(startPicture, startPicture.whole());
    ASSERT_FALSE(startWalls.empty()) << "the start picture shows no wall across it";

    struct Case {
        sf::Vector2u window;
        sf::IntRect picture;
    };
    const Case cases[] = {
        {{1200, 800}, {100, 0, 1000, 800}},
        {{500, 800}, {0, 200, 500, 400}},
        {{1000, 400}, {250, 0, 500, 400}},
        {{1000, 800}, {0, 0, 1000, 800}},
    };
    for (const Case& testCase : cases) {
        const std::string size = std::to_string(testCase.window.x) + "x" + std::to_string(testCase.window.y);
        SCOPED_TRACE(size);
        toolOutput("xdotool", {"windowsize", std::to_string(window), std::to_string(testCase.window.x),
                               std::to_string(testCase.window.y)});
        x11.moveWindow(window, 0, 0);
        ASSERT_EQ(x11.windowSize(window), testCase.window);
        const Screenshot shot = freshFrame(size);
        ASSERT_EQ(sf::Vector2u(shot.width(), shot.height()), testCase.window);

        const sf::IntRect& p = testCase.picture;
        const int right = p.left + p.width;
        const int bottom = p.top + p.height;
        const auto w = static_cast<int>(testCase.window.x);
        const auto h = static_cast<int>(testCase.window.y);
        for (const sf::IntRect bar : {sf::IntRect(0, 0, p.left, h), sf::IntRect(right, 0, w - right, h),
                                      sf::IntRect(0, 0, w, p.top), sf::IntRect(0, bottom, w, h - bottom)})
            EXPECT_EQ(notQuiteBlack(shot, bar), 0u) << "in the bar at " << bar.left << "," << bar.top;

        if (p.width == 1000) {
            // At its own size the picture is the start picture, moved into the middle.
            EXPECT_EQ(differingPixelsShifted(startPicture, shot, startPicture.whole(), {p.left, p.top}) -
                          differingPixelsShifted(startPicture, shot, clockArea, {p.left, p.top}),
                      0u);
        } else {
            // Halved: each wall across the whole picture is there, at half its distance from the picture's top.
            const std::vector<int> walls = fullyLitRows(shot, p);
            for (const int startWall : startWalls)
                EXPECT_TRUE(std::any_of(walls.begin(), walls.end(),
                                        [&](int wall) { return std::abs(wall - (p.top + startWall / 2)) <= 1; }))
                    << "no wall across the picture near row " << p.top + startWall / 2;
            const std::optional<sf::IntRect> lit = shot.boundsOf(shot.whole(), isLit);
            ASSERT_TRUE(lit.has_value());
            EXPECT_EQ(lit->left, p.left);
            EXPECT_EQ(lit->left + lit->width, right);
        }
    }

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// F11 makes the window anew, so each time the test looks for the game's window at its new size.
TEST_F(Desktop, F11FillsTheScreenAtThePicturesProportionsAndGivesTheWindowBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot startPicture = freshFrame("start");
    const std::vector<int> startWalls = fullyLitRows(startPicture, startPicture.whole());
    ASSERT_FALSE(startWalls.empty()) << "the start picture shows no wall across it";
    const sf::Vector2u screen = x11.screenSize();
    const sf::Vector2u windowed(static_cast<unsigned>(tolvenkix::viewWidth),
                                static_cast<unsigned>(tolvenkix::viewHeight));

    const auto windowOfSize = [&](sf::Vector2u size) {
        const auto deadline = std::chrono::steady_clock::now() + windowTimeout;
        do {
            const std::optional<WindowId> found = x11.waitForWindow(gameWindowTitle, frameTimeout);
            if (found && x11.windowSize(*found) == size)
                return found;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::optional<WindowId>();
    };

    tap(XK_F11);
    const std::optional<WindowId> full = windowOfSize(screen);
    ASSERT_TRUE(full.has_value()) << "no game window of the screen's size " << screen.x << "x" << screen.y;
    window = *full;
    const Screenshot fullscreen = freshFrame("fullscreen");
    // The picture as the letterbox of a resize places it, each wall across it at its scaled row.
    const sf::FloatRect viewport = tolvenkix::letterboxViewport(screen, windowed);
    const sf::IntRect p(static_cast<int>(std::lround(viewport.left * static_cast<float>(screen.x))),
                        static_cast<int>(std::lround(viewport.top * static_cast<float>(screen.y))),
                        static_cast<int>(std::lround(viewport.width * static_cast<float>(screen.x))),
                        static_cast<int>(std::lround(viewport.height * static_cast<float>(screen.y))));
    const double scale = static_cast<double>(p.height) / static_cast<double>(windowed.y);
    const std::vector<int> walls = fullyLitRows(fullscreen, p);
    for (const int startWall : startWalls) {
        const int expected = p.top + static_cast<int>(std::lround(startWall * scale));
        EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [&](int wall) { return std::abs(wall - expected) <= 2; }))
            << "no wall across the picture near row " << expected;
    }
    const std::string icon =
        toolOutput("xprop", {"-id", std::to_string(window), "-f", "_NET_WM_ICON", "32c", "=$0\n", "_NET_WM_ICON"});
    EXPECT_EQ(icon.rfind("_NET_WM_ICON(CARDINAL)=", 0), 0u) << "the fullscreen window has no icon: " << icon;

    tap(XK_F11);
    const std::optional<WindowId> back = windowOfSize(windowed);
    ASSERT_TRUE(back.has_value()) << "no game window of 1000x800 after the second F11";
    window = *back;
    // The race went on where it was: the car has not moved, and the view is the start's.
    const Screenshot again = freshFrame("windowed-again");
    EXPECT_EQ(differingPixels(startPicture, again) - differingPixels(startPicture, again, clockArea), 0u);
    // And the arrows still drive: the world below the car slides right.
    x11.keyDown(XK_Up);
    waitForFrame("driven-after-fullscreen", [&](const Screenshot& shot) {
        return horizontalShift(again, shot, {0, 560, 1000, 160}, 400) >= 5;
    });
    x11.keyUp(XK_Up);

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// Docks tie a window to its menu entry by the class the window names.
TEST_F(Desktop, TheMenuEntryNamesTheWindowsClass)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::ifstream entry(assetsDirectory().parent_path() / "packaging/org.example.tolvenkix.desktop");
    ASSERT_TRUE(entry.is_open());
    std::string wmClass;
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("StartupWMClass=", 0) == 0)
            wmClass = line.substr(std::strlen("StartupWMClass="));
    EXPECT_FALSE(wmClass.empty()) << "the menu entry has no StartupWMClass";
    EXPECT_EQ(x11.windowClass(window), wmClass);

    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());
}

// The samples of a wave file as numbers from -1 to 1, all channels in turn.
struct Sound {
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<double> samples;
};

template <typename T> T readLittleEndian(const std::string& bytes, std::size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

Sound readWave(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    const std::string bytes = content.str();
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("not a wave file: " + path.string());
    Sound sound;
    std::uint16_t format = 0;
    std::uint16_t bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const auto size = readLittleEndian<std::uint32_t>(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            format = readLittleEndian<std::uint16_t>(bytes, body);
            sound.channels = readLittleEndian<std::uint16_t>(bytes, body + 2);
            sound.rate = readLittleEndian<std::uint32_t>(bytes, body + 4);
            bits = readLittleEndian<std::uint16_t>(bytes, body + 14);
            // An extensible format names the real one in its sub-format's first two bytes.
            if (format == 0xfffe)
                format = readLittleEndian<std::uint16_t>(bytes, body + 24);
        } else if (id == "data") {
            // A writer cut short leaves the size unwritten: the data then runs to the end.
            const std::size_t end = std::min(bytes.size(), body + size);
            const bool isFloat = format == 3 && bits == 32;
            const bool isShort = format == 1 && bits == 16;
            if (!isFloat && !isShort)
                throw std::runtime_error("unexpected sample format " + std::to_string(format));
            const std::size_t sampleBytes = bits / 8u;
            for (std::size_t s = body; s + sampleBytes <= end; s += sampleBytes)
                sound.samples.push_back(isFloat ? double{readLittleEndian<float>(bytes, s)}
                                                : readLittleEndian<std::int16_t>(bytes, s) / 32768.0);
            return sound;
        }
        at = body + size + (size % 2);
    }
    throw std::runtime_error("no sound data in " + path.string());
}

// How loud each tenth of a second is: the root mean square of its samples.
std::vector<double> levelsPerTenth(const Sound& sound)
{
    const std::size_t block = sound.rate / 10 * sound.channels;
    std::vector<double> levels;
    for (std::size_t at = 0; block > 0 && at + block <= sound.samples.size(); at += block) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + block; ++i)
            sum += sound.samples[i] * sound.samples[i];
        levels.push_back(std::sqrt(sum / static_cast<double>(block)));
    }
    return levels;
}

// Each tenth of a second heard so far: 'L' loud, 's' silent, '~' in between. Nothing while the file
// has no sound data yet.
std::string tenthsHeard(const std::filesystem::path& heard)
{
    std::string tenths;
    try {
        for (const double level : levelsPerTenth(readWave(heard)))
            tenths += level > 0.02 ? 'L' : level < 1e-4 ? 's' : '~';
    } catch (const std::runtime_error&) {
        // Not written so far.
    }
    return tenths;
}

// The runs of tenths, as "L12 s15 ~1 ..." for messages.
std::string describeRuns(const std::string& tenths)
{
    std::ostringstream trace;
    for (std::size_t i = 0; i < tenths.size();) {
        const std::size_t end = tenths.find_first_not_of(tenths[i], i);
        const std::size_t stop = end == std::string::npos ? tenths.size() : end;
        trace << tenths[i] << (stop - i) << " ";
        i = stop;
    }
    return trace.str();
}

// The length of the run of silence that the tenths end with.
std::size_t trailingSilence(const std::string& tenths)
{
    const std::size_t last = tenths.find_last_not_of('s');
    return last == std::string::npos ? tenths.size() : tenths.size() - last - 1;
}

// Loud tenths since the last silent one.
std::size_t loudSinceSilence(const std::string& tenths)
{
    const std::size_t last = tenths.find_last_of('s');
    const std::size_t from = last == std::string::npos ? 0 : last + 1;
    return static_cast<std::size_t>(std::count(tenths.begin() + static_cast<std::ptrdiff_t>(from), tenths.end(), 'L'));
}

TEST_F(Desktop, MSilencesTheMusicAndASecondMBringsItBack)
{
    // OpenAL Soft writes what it plays into a wave file instead of the null output, as it plays it.
    const std::filesystem::path heard = folder.path() / "heard.wav";
    std::ofstream(folder.path() / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << heard.string() << "\n";
    ::unsetenv("ALSOFT_DRIVERS");
    ::setenv("ALSOFT_CONF", (folder.path() / "alsoft.conf").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(start());

    // Each step waits until the file holds what a listener would have heard by then.
    std::string tenths;
    const auto waitToHear = [&](const char* what, const std::function<bool()>& heardEnough) {
        const auto deadline = std::chrono::steady_clock::now() + steerTimeout;
        while (!heardEnough()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(std::string("never heard ") + what +
                                         "; runs of tenths of a second: " + describeRuns(tenths));
            std::this_thread::sleep_for(50ms);
            tenths = tenthsHeard(heard);
        }
    };
    waitToHear("a second of music", [&] { return loudSinceSilence(tenths) >= 10; });
    tap(XK_m);
    waitToHear("a second of silence after M", [&] { return trailingSilence(tenths) >= 10; });
    const std::size_t silenceBeforeSecondM = trailingSilence(tenths);
    tap(XK_m);
    waitToHear("the music again after the second M", [&] { return loudSinceSilence(tenths) >= 5; });
    ASSERT_NO_FATAL_FAILURE(closeAndExpectExit());

    // Runs of half a second or more, loud or silent; the music itself is never quiet for that long.
    tenths = tenthsHeard(heard);
    std::string runs;
    for (std::size_t i = 0; i < tenths.size();) {
        const std::size_t end = tenths.find_first_not_of(tenths[i], i);
        const std::size_t stop = end == std::string::npos ? tenths.size() : end;
        if (stop - i >= 5 && tenths[i] != '~')
            runs += tenths[i];
        i = stop;
    }
    EXPECT_NE(runs.find("LsL"), std::string::npos) << "runs of tenths of a second: " << describeRuns(tenths);
    // The silence ends once the second M has reached the game: a second at most after what was heard.
    const auto silentTenths = static_cast<std::size_t>(std::count(tenths.begin(), tenths.end(), 's'));
    EXPECT_LE(silentTenths, silenceBeforeSecondM + 10) << "silent for longer than muted: " << describeRuns(tenths);
}

} // namespace
