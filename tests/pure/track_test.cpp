#include "track.hpp"

#include "track_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tolvenkix;

std::vector<std::string> pictureRows()
{
    std::vector<std::string> rows;
    std::istringstream lines(trackPicture());
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    return rows;
}

bool insideTitleBox(std::size_t row, std::size_t column)
{
    return row >= titleFirstRow && row <= titleLastRow && column >= titleFirstColumn && column <= titleLastColumn;
}

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

TEST(TrackPicture, HasItsShape)
{
    const std::string& picture = trackPicture();
    EXPECT_EQ(picture.size(), 6402u);
    EXPECT_EQ(picture.find('\r'), std::string::npos);
    EXPECT_NE(picture.back(), '\n');

    const std::vector<std::string> rows = pictureRows();
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows[0].size(), 194u);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows[row].size(), 193u);
        EXPECT_EQ(rows[row].back(), ' ');
    }
}

TEST(TrackPicture, IsUnchangedOutsideTheTitleBox)
{
    std::vector<std::string> rows = pictureRows();
    std::string masked;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const char c = rows[row][column];
            if (insideTitleBox(row, column))
                rows[row][column] = ' ';
            else
                EXPECT_TRUE(c == ' ' || isWallCharacter(c)) << "row " << row << ", column " << column;
        }
        masked += (row > 0 ? "\n" : "") + rows[row];
    }
    // The fingerprint of the circuit as designed, with the title box left blank.
    EXPECT_EQ(fnv1a(masked), 0xa6b84a55d06c70c7u);
}

TEST(TrackPicture, LettersTheTitleInWallCharactersInsideItsBox)
{
    const std::vector<std::string> rows = pictureRows();
    std::size_t lettering = 0;
    std::set<std::size_t> letteredRows;
    for (std::size_t row = titleFirstRow; row <= titleLastRow; ++row)
        for (std::size_t column = titleFirstColumn; column <= titleLastColumn; ++column) {
            const char c = rows[row][column];
            EXPECT_TRUE(c == ' ' || isWallCharacter(c));
            if (c != ' ') {
                ++lettering;
                letteredRows.insert(row);
            }
        }
    // Large letters: several rows tall and well filled, not a one-line caption.
    EXPECT_GE(letteredRows.size(), 5u);
    EXPECT_GE(lettering, 100u);
}

// The road is one region of blanks, joined through cell edges, that holds the car's start.
TEST(TrackPicture, RoadIsOneClosedRegionAroundTheStart)
{
    const std::vector<std::string> rows = pictureRows();
    std::set<std::pair<std::size_t, std::size_t>> road{{2, 72}};
    std::vector<std::pair<std::size_t, std::size_t>> open{{2, 72}};
    while (!open.empty()) {
        const auto [row, column] = open.back();
        open.pop_back();
        const std::pair<std::size_t, std::size_t> neighbours[] = {
            {row + 1, column}, {row - 1, column}, {row, column + 1}, {row, column - 1}};
        for (const auto& [r, c] : neighbours)
            if (r < rows.size() && c < rows[r].size() && rows[r][c] == ' ' && road.insert({r, c}).second)
                open.push_back({r, c});
    }
    EXPECT_EQ(road.size(), 2441u);
    EXPECT_EQ(road.begin()->first, 1u);
    EXPECT_EQ(road.rbegin()->first, 31u);
}

TEST(WallTest, WorkedValues)
{
    struct Case {
        float x;
        float y;
        bool wall;
    };
    const Case cases[] = {
        {1000, 80, false},    // the car's start: row 1, column 70
        {30, 300, true},      // row 9, column 0
        {20, 300, false},     // the line feed that ends row 8
        {0, 300, true},       // left of the picture
        {300, 0, true},       // above the picture
        {0, 0, true},         //
        {1000, 50, true},     // row 0, column 71
        {1000, 930, true},    // row 32, column 70
        {1000, 960, true},    // past the end of the text
        {1000, 947.9f, true}, // still row 32's bottom wall
        {2701, 300, false},   // the line feed that ends row 9
        {2720, 300, true},    // row 10, column 0
        {10, 500, false},     // left edge band reads line feeds
        {124.6f, 50, false},  // row 0 before the top wall starts
        {124.7f, 50, true},   //
        {2645.3f, 50, true},  //
        {2645.4f, 50, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << testCase.x << ", " << testCase.y << ")");
        EXPECT_EQ(isWallAt(trackPicture(), testCase.x, testCase.y), testCase.wall);
    }
}

TEST(WallTest, PointsThatAreNoPlaceAreWalls)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float huge = std::numeric_limits<float>::max();
    const std::pair<float, float> points[] = {
        {nan, 300},  {300, nan},     {infinity, 300}, {300, infinity},  {-infinity, 300}, {huge, 300},
        {300, huge}, {3e10f, 3e10f}, {-1e-30f, 300},  {1e-30f, 1e-30f}, {4e11f, 1e-3f},
    };
    for (const auto& [x, y] : points) {
        SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
        EXPECT_TRUE(isWallAt(trackPicture(), x, y));
    }
}

// Away from row 0 and the left edge, a drawn wall acts one cell down and two cells right.
TEST(WallTest, ReadsThePictureShiftedByTheGridOffset)
{
    const std::vector<std::string> rows = pictureRows();
    for (std::size_t row = 1; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const auto x = static_cast<float>((static_cast<double>(column) + 2.5) * wallCellWidth);
            const auto y = static_cast<float>((static_cast<double>(row) + 1.5) * wallCellHeight);
            ASSERT_EQ(isWallAt(trackPicture(), x, y), isWallCharacter(rows[row][column]))
                << "row " << row << ", column " << column;
        }
}

} // namespace
