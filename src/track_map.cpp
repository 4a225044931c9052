/*
 * Holds the circuit as rows of text, checks their lengths while compiling, and joins them at run
 * time into the one string that callers share. The rows are string views over literals, so nothing
 * is allocated until the picture is first asked for. The row lengths matter because code that
 * finds a cell by arithmetic on the text depends on them, and one lost blank would shift every
 * later row. A change to the drawing therefore has to agree with the row count and lengths in the
 * header.
 */
#include "track_map.hpp"

#include <array>

namespace tolvenkix {
namespace {

// Every row keeps its trailing blanks: they are part of the wall grid.
// clang-format off
constexpr std::array<std::string_view, trackRowCount> trackRows = {
    "        /------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------\\    ",
    "       /                                                                                                                                                                                      \\  ",
    "      /                                                                                                                                                                                        | ",
    "     /                                                                                                                                                                                         | ",
    "    /             _____________________________________________________________________________________________________________________________________________________________                | ",
    "   /             /                                                                                                                                                             \\               | ",
    "  /             /                                                                                                                                                               |              | ",
    " /             |  /------------------------------------------------------\\                                                                                                     /               | ",
    "/              | /                                                        \\                                                                                                   /               /  ",
    "|              ||                                                          |                                                                                                 /               /   ",
    "|              ||                                                          |                                                                                                /               /    ",
    "|              ||                 __________________________               |             _____  ___  |    |    |  ___ |\\   | |   / ___ \\    /                              /               /     ",
    "|              ||                /                          \\              |               |   /   \\ |    |    | |    | \\  | |  /   |   \\  /                              /               /      ",
    "|              ||               /                            |             |               |   |   | |    \\    / |--- |  \\ | |_/    |    \\/                              /               /       ",
    "|              ||               |                            |             |               |   |   | |     \\  /  |    |   \\| | \\    |    /\\                             /               /        ",
    "|              ||               |                           /             /                |   \\___/ |___   \\/   |___ |    | |  \\  _|_  /  \\                           /               /         ",
    "|              ||               |                          /             /                                                                                            /               /          ",
    "|              ||               |                         /             /                ----------------------------------------------------                        /               /           ",
    "|              ||               |                        /             /                                                                                            /               /            ",
    "|              ||               |                       /             /                                                                                            /               /             ",
    "|              ||               |                      /             /                                                                                            /               /              ",
    "|              ||               |                     /             /                                                                                            /               /               ",
    "|              ||               |                    /             /                                                                                            /               /                ",
    "|              ||               |                   |              |                                                                                           /               /                 ",
    "|              ||               |                   |              |                                                                                          /               /                  ",
    "|              ||               |                    \\              \\                                                                                        /               /                   ",
    "|              ||               |                     \\              \\                                                                                      /               /                    ",
    "\\              \\/              /                       \\              \\____________________________________________________________________________________/               /                     ",
    " \\                            /                         \\                                                                                                                 /                      ",
    "  \\                          /                           \\                                                                                                               /                       ",
    "   \\                        /                             \\                                                                                                             /                        ",
    "    \\                      /                               \\                                                                                                           /                         ",
    "     \\____________________/                                 \\_________________________________________________________________________________________________________/                          ",
};
// clang-format on

constexpr bool rowsHaveTheirLengths()
{
    // The first row is checked on its own because it is one character longer than the others, 194
    // against 193. A backslash is written twice in the literals but counts once here, so the
    // source text looks wider than the row it makes.
    if (trackRows[0].size() != trackFirstRowLength)
        return false;
    // Starts at 1 because row 0 has its own length. A row left out of the table is caught here
    // too: the array's size is fixed, so the missing last element becomes an empty view, whose
    // size 0 is not 193. A row too many does not compile at all.
    for (std::size_t row = 1; row < trackRowCount; ++row)
        if (trackRows[row].size() != trackRowLength)
            return false;
    return true;
}
// Makes a wrong length a build error, so the joining code below needs no check at run time. Only
// lengths are compared: a wall character replaced by a blank still passes and opens a gap in the
// drawing.
static_assert(rowsHaveTheirLengths(), "a track row has lost or gained characters");

// Builds the text row by row. Row 0 fills offsets 0 to 193 and its line feed is at 194, so row 1
// starts at 195 and each later row 194 further on: row r, from 1 up, starts at 194 * r + 1. The
// last row, 32, runs from 6209 to 6401.
std::string joinRows()
{
    std::string picture;
    // The whole length is known beforehand, 194 + 32 * 194 = 6402 characters, so the appends below
    // never have to move the text. The figure affects allocation only, not what the string holds.
    picture.reserve(trackTextLength);
    for (std::size_t row = 0; row < trackRowCount; ++row) {
        // The line feed goes before each row but the first, which gives 32 of them for 33 rows and
        // leaves none at the end. Putting it after each row instead would make the text one
        // character longer than trackTextLength.
        if (row > 0)
            picture += '\n';
        picture += trackRows[row];
    }
    return picture;
}

} // namespace

// Returns a reference to the one shared string, so calls after the first cost no copy. Views into
// the text stay valid until the program's static objects are destroyed.
const std::string& trackPicture()
{
    // Joined on the first call and kept from then on. As a local static it is ready even for a
    // caller that runs during the start-up of another file's globals, and threads that arrive
    // together wait for a single construction.
    static const std::string picture = joinRows();
    return picture;
}

} // namespace tolvenkix
