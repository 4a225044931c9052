// libFuzzer target: arbitrary bytes as a circuit file. A file the reader takes must keep every
// promise its result makes: a rectangle of printable ASCII within the limits, the start on the road
// inside it, the split inside it, a route the route rule accepts, and the same circuit and tag when
// saved again with CRLF line ends; one it refuses has problems in the file's order, each on a line of
// the file (or the one after it) with a message.

#include "circuit.hpp"
#include "fingerprint.hpp"
#include "track.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tolvenkix::CircuitReading reading = tolvenkix::readCircuit(text);
    if (!reading.circuit) {
        check(!reading.problems.empty());
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        for (std::size_t i = 0; i < reading.problems.size(); ++i) {
            const tolvenkix::CircuitProblem& problem = reading.problems[i];
            check(!problem.message.empty() && problem.line >= 1 && problem.column >= 1 && problem.line <= lines + 2);
            if (i > 0)
                check(reading.problems[i - 1].line <= problem.line);
        }
        return 0;
    }
    const tolvenkix::CircuitFile& circuit = *reading.circuit;
    check(reading.problems.empty());
    check(!circuit.name.empty() && circuit.name.size() <= tolvenkix::circuitNameMaxLength);
    check(circuit.columns >= 1 && circuit.columns <= tolvenkix::circuitMaxColumns);
    check(!circuit.rows.empty() && circuit.rows.size() <= tolvenkix::circuitMaxRows);
    for (const std::string& row : circuit.rows) {
        check(row.size() == circuit.columns);
        check(std::all_of(row.begin(), row.end(), [](char c) { return c >= ' ' && c <= '~'; }));
    }
    check(circuit.start.column < circuit.columns && circuit.start.row < circuit.rows.size());
    check(!tolvenkix::isWallCharacter(circuit.rows[circuit.start.row][circuit.start.column]));
    check(circuit.split.column < circuit.columns && circuit.split.row < circuit.rows.size());
    check(tolvenkix::routeProblem(circuit.route, tolvenkix::quadrantOfCell(circuit.start, circuit.split)).empty());

    // Laid out in the drawn cells, the start is on the road under the wall test too.
    const tolvenkix::Circuit laidOut = tolvenkix::circuitFromFile(circuit, "fuzz", text, 14.0f, 28.0f);
    check(!tolvenkix::isWallUnder(laidOut.picture, laidOut.columns, laidOut.cellWidth, laidOut.cellHeight,
                                  laidOut.startX, laidOut.startY));
    check(laidOut.tag == tolvenkix::circuitTag(circuit) && laidOut.legacyTag == tolvenkix::fingerprint(text));

    // Another editor's line ends (CRLF for every LF) read as the same circuit, under the same tag, when still within
    // the bound.
    std::string crlf;
    for (const char c : text) {
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
            crlf += '\r';
        crlf += c;
    }
    if (crlf.size() <= tolvenkix::circuitMaxFileBytes) {
        const tolvenkix::CircuitReading again = tolvenkix::readCircuit(crlf);
        check(again.circuit && again.circuit->rows == circuit.rows &&
              tolvenkix::circuitTag(*again.circuit) == tolvenkix::circuitTag(circuit));
    }
    return 0;
}
