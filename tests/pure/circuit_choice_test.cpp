/*
 * Checks how the game steps through its circuits, how a circuit's picture becomes pieces of text,
 * and which pieces count as in view. The tests share one small hand-made circuit whose marks sit
 * at chosen columns, so the expected pieces and positions can be worked out by hand. They read
 * indexes, strings, colours and positions only, so the fonts are left unloaded and no window is
 * opened.
 */
#include "circuit_choice.hpp"

#include "driving.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace tolvenkix;

// A circuit file's circuit of 70 columns and 3 rows, 14 by 28 units a cell.
Circuit wideCircuit()
{
    Circuit circuit;
    circuit.name = "Wide";
    circuit.columns = 70;
    circuit.rows = 3;
    circuit.cellWidth = 14.0f;
    circuit.cellHeight = 28.0f;
    const std::string blank(70, ' ');
    // Marks at columns 0 and 69 leave columns 32 to 63 of this row blank, so a piece with nothing
    // to draw has to be left out.
    std::string first = blank;
    first[0] = '-';
    first[69] = '-';
    std::string last = blank;
    last[40] = '|';
    circuit.picture = first + "\n" + blank + "\n" + last + "\n";
    return circuit;
}

TEST(Circuits, CGoesToTheNextAndAfterTheLastToTheBuiltInOne)
{
    const sf::Font font;
    const sf::Text track;
    Circuits circuits;
    circuits.add(builtInCircuit());
    EXPECT_EQ(circuits.next(), std::nullopt) << "the one-circuit game";
    EXPECT_EQ(circuits.handleCommand(Command::nextCircuit), std::nullopt);
    circuits.add(wideCircuit());
    circuits.add(wideCircuit());
    for (const auto& [inUse, next] : {std::pair<std::size_t, std::size_t>{0, 1}, {1, 2}, {2, 0}}) {
        // The next index is counted from the circuit in use, so each pass sets that first; from 2,
        // the last of three, it wraps to 0.
        circuits.use(inUse, font, track);
        EXPECT_EQ(circuits.next(), next) << inUse;
        EXPECT_EQ(circuits.handleCommand(Command::nextCircuit), next) << inUse;
        EXPECT_EQ(circuits.handleCommand(Command::ghost), std::nullopt) << inUse;
        // Compared by address, since circuits 1 and 2 have equal contents.
        EXPECT_EQ(&circuits.current(), &circuits.all()[inUse]);
    }
}

TEST(CircuitLook, AFilesPictureInPiecesWithInkAndTheChosenNameForAWhile)
{
    const sf::Font font;
    sf::Text track;
    track.setFillColor(sf::Color::Green);
    track.setOutlineColor(sf::Color::Red);
    const CircuitLook look = circuitLook(wideCircuit(), font, track, true);
    // Row 0 in pieces of 32 columns, 0-31, 32-63 (blank) and 64-69; row 1 blank; row 2's second piece.
    ASSERT_EQ(look.pieces.size(), 3u);
    // A piece sits at its first column times 14 and its row times 28, wherever its ink is: the
    // mark at column 40 belongs to the piece at 448, not 560.
    const sf::Vector2f places[] = {{0.0f, 0.0f}, {64.0f * 14.0f, 0.0f}, {32.0f * 14.0f, 56.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(look.pieces[i].getPosition(), places[i]);
        EXPECT_EQ(look.pieces[i].getFillColor(), sf::Color::Green);
        EXPECT_EQ(look.pieces[i].getOutlineColor(), sf::Color::Red);
    }
    // Column 69 is the sixth of the piece starting at 64, so its five leading blanks must stay to
    // keep the mark in place.
    EXPECT_EQ(look.pieces[1].getString(), "     -");
    EXPECT_EQ(look.name.getString(), "Wide");
    EXPECT_EQ(look.nameSeconds, circuitNameShownSeconds);

    // At start nothing was chosen; the built-in circuit is drawn whole, as the track text.
    const CircuitLook atStart = circuitLook(builtInCircuit(), font, track, false);
    EXPECT_TRUE(atStart.pieces.empty());
    EXPECT_TRUE(atStart.name.getString().isEmpty());
    EXPECT_EQ(atStart.nameSeconds, 0.0f);
}

TEST(CircuitLook, APieceIsDrawnWhileItOrItsGlyphsReachIntoTheView)
{
    const Circuit circuit = wideCircuit();
    const sf::Vector2f view(1000.0f, 800.0f);
    const sf::Vector2f centre(2000.0f, 1000.0f);
    // The view spans x 1500 to 2500, y 600 to 1400; a piece 33 cells (462) wide, 2 cells (56) high.
    struct Case {
        sf::Vector2f at;
        bool inView;
    };
    // Each limit is tested on both sides. On the left, 1038 + 462 just touches 1500 and 1037 falls
    // short; on the right and below, one extra cell is allowed, up to 2500 + 14 and 1400 + 28.
    const Case cases[] = {
        {{2000.0f, 1000.0f}, true}, {{1500.0f - 462.0f, 1000.0f}, true}, {{1500.0f - 463.0f, 1000.0f}, false},
        {{2514.0f, 1000.0f}, true}, {{2515.0f, 1000.0f}, false},         {{2000.0f, 600.0f - 56.0f}, true},
        {{2000.0f, 543.0f}, false}, {{2000.0f, 1428.0f}, true},          {{2000.0f, 1429.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPieceInView(c.at, circuit, centre, view), c.inView) << c.at.x << ", " << c.at.y;
}

} // namespace
