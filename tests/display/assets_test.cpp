#include "media.hpp"
#include "screen_layout.hpp"
#include "track.hpp"

#include "files.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using tolvenkix::testing::assetsDirectory;

// SFML gives whole-pixel metrics, so 14 by 28 is the closest the drawing can come to the wall grid.
constexpr float gridTolerance = 0.2f;

// A font swap must not silently misalign the drawn walls from the ones the car is tested against.
TEST(ShippedFont, MatchesTheWallGrid)
{
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile((assetsDirectory() / tolvenkix::fontFile).string()));
    for (const char c : {'-', '/', '\\', '_', '|', ' ', 'T'}) {
        SCOPED_TRACE(c);
        const float advance = font.getGlyph(static_cast<sf::Uint32>(c), tolvenkix::readoutCharacterSize, false).advance;
        EXPECT_NEAR(advance, tolvenkix::wallCellWidth, gridTolerance);
    }
    EXPECT_NEAR(font.getLineSpacing(tolvenkix::readoutCharacterSize), tolvenkix::wallCellHeight, gridTolerance);
}

TEST(ShippedMusic, IsAShortLoopThatSfmlStreams)
{
    const std::filesystem::path file = assetsDirectory() / tolvenkix::musicFile;
    sf::Music music;
    ASSERT_TRUE(music.openFromFile(file.string()));
    EXPECT_GE(music.getDuration().asSeconds(), 20.0f);
    EXPECT_LE(std::filesystem::file_size(file), 2u * 1024u * 1024u);
    EXPECT_GE(music.getChannelCount(), 1u);
}

} // namespace
