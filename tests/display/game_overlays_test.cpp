// What a frame costs as the quadrant log grows: the heap allocations of one frame on a real game,
// counted by this executable's own operator new.

#include "game.hpp"

#include "overlays.hpp"
#include "race_rules.hpp"

#include "files.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Only the thread that runs the frame counts: the music streams in a thread of its own.
thread_local bool countingHere = false;
thread_local std::size_t allocationsHere = 0;

void* allocate(std::size_t size)
{
    if (countingHere)
        ++allocationsHere;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The software renderer's LLVM frees through this executable's operator delete what it allocated
// through its own operator new: a mismatch only to the sanitizer, as both are malloc and free.
extern "C" const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}
#endif

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using tolvenkix::testing::TestFolder;

constexpr float frame = 0.03f;

// The start mark, then marks back and forth between quadrants 2 and 1, ending in 1 where the car
// stands: a lap that has left the route and logs on, never scored.
std::vector<tolvenkix::QuadrantMark> strayedLog(std::size_t marks)
{
    std::vector<tolvenkix::QuadrantMark> log = {{1, "00:00:000"}};
    while (log.size() + 2 <= marks) {
        const std::string stamp = tolvenkix::timeStamp(sf::milliseconds(static_cast<std::int32_t>(log.size()) * 700));
        log.emplace_back(2, stamp);
        log.emplace_back(1, stamp);
    }
    return log;
}

class FrameCost : public ::testing::Test {
protected:
    void SetUp() override { game.prepareRun(); }

    // The allocations of a frame, once the frames before it have grown what they keep: the fewest
    // of several, as a frame whose clock shows a digit for the first time also loads its glyph.
    std::size_t allocationsOfAFrame()
    {
        game.runFrame(frame);
        std::size_t fewest = SIZE_MAX;
        for (int i = 0; i < 8; ++i) {
            countingHere = true;
            allocationsHere = 0;
            game.runFrame(frame);
            countingHere = false;
            fewest = std::min(fewest, allocationsHere);
        }
        std::printf("%zu marks, %zu laps: %zu allocations in a frame\n", game.quadrantLog.size(), game.lapScores.size(),
                    fewest);
        return fewest;
    }

    std::size_t allocationsOfAFrameWith(std::size_t marks)
    {
        game.quadrantLog = strayedLog(marks);
        game.lapScores = {41000, 52000};
        return allocationsOfAFrame();
    }

    TestFolder folder;
    Game game;
};

TEST_F(FrameCost, AFrameWithHundredsOfMarksAllocatesNoMoreThanOneWithAFew)
{
    const std::size_t start = allocationsOfAFrame();
    const std::size_t few = allocationsOfAFrameWith(3);
    const std::size_t screenful = allocationsOfAFrameWith(41);
    const std::size_t hundreds = allocationsOfAFrameWith(701);
    ASSERT_EQ(game.quadrantLog.size(), 701u);
    ASSERT_TRUE(game.isRacing());
    EXPECT_LE(start, few);
    EXPECT_LE(screenful, few);
    EXPECT_LE(hundreds, few);
}

// The lines in view draw every pixel the whole list draws, wherever the view stands on it.
TEST_F(FrameCost, TheLinesInViewDrawWhatTheWholeListDraws)
{
    const std::vector<std::uint32_t> laps = {41000, 52000};
    const std::vector<tolvenkix::QuadrantMark> log = strayedLog(701);
    const sf::Vector2f car(1000.0f, 80.0f);
    sf::RenderTexture picture;
    ASSERT_TRUE(picture.create(static_cast<unsigned>(game.windowWidth), static_cast<unsigned>(game.windowHeight)));
    const auto draw = [&](const std::vector<tolvenkix::OverlayLine>& lines) {
        picture.clear(sf::Color::Black);
        for (const tolvenkix::OverlayLine& line : lines) {
            sf::Text text(line.text, game.font, tolvenkix::savedTimesCharacterSize);
            text.setPosition(line.position);
            picture.draw(text);
        }
        picture.display();
        return picture.getTexture().copyToImage();
    };
    const std::vector<tolvenkix::OverlayLine> whole = tolvenkix::savedTimesLines(laps, log, car);
    // The view from the car down the list, by steps that put a line's glyphs across its edges.
    for (const float down : {0.0f, 7.0f, 15.0f, 22.0f, 29.0f, 310.0f, 1234.5f, 20300.0f}) {
        SCOPED_TRACE(down);
        sf::View view(
            sf::FloatRect(0.0f, 0.0f, static_cast<float>(game.windowWidth), static_cast<float>(game.windowHeight)));
        view.setCenter(car.x, car.y + down);
        picture.setView(view);
        const float top = view.getCenter().y - view.getSize().y / 2.0f;
        const tolvenkix::LineRange range = tolvenkix::savedTimesInView(laps, log, car, top, top + view.getSize().y);
        ASSERT_LT(range.end - range.first, 40u);
        const std::vector<tolvenkix::OverlayLine> inView(whole.begin() + static_cast<std::ptrdiff_t>(range.first),
                                                         whole.begin() + static_cast<std::ptrdiff_t>(range.end));
        const sf::Image all = draw(whole);
        const sf::Image some = draw(inView);
        const std::size_t bytes = std::size_t{4} * all.getSize().x * all.getSize().y;
        EXPECT_TRUE(std::equal(all.getPixelsPtr(), all.getPixelsPtr() + bytes, some.getPixelsPtr()));
    }
}

} // namespace
