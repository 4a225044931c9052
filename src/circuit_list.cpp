/*
 * Turns the circuits into rows once, then formats those rows as text and moves the choice among
 * them. readCircuitList reads the score tables, so its result is a snapshot that the formatting
 * works from. The heading and the lines measure their column widths separately, and line up only
 * when both are given the same rows.
 */
#include "circuit_list.hpp"

#include "medals.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvenkix {
namespace {

constexpr const char* chosenMark = "> ";
constexpr const char* otherMark = "  ";
constexpr const char* columnGap = "  ";
constexpr const char* noBest = "no best yet";
constexpr const char* unreadableTable = "table unreadable";
// The first heading is as wide as the marks, so the columns start at the same place.
const std::array<std::string, 6> headings = {"  ", "CIRCUIT", "SIZE", "BEST", "MEDAL", "AUTHOR"};

std::string sizeText(const CircuitListRow& row)
{
    return std::to_string(row.columns) + " x " + std::to_string(row.rows);
}

std::string bestText(const CircuitListRow& row)
{
    if (row.best.bestPoints)
        return secondsText(lapTimeOfPoints(*row.best.bestPoints));
    return row.best.problem.empty() ? noBest : unreadableTable;
}

std::string medalText(const CircuitListRow& row)
{
    if (!row.best.bestPoints)
        return "";
    // Without an author's time there are no medal times to compare with, so the medal is none.
    const Medal medal =
        row.authorMs ? medalFor(lapTimeOfPoints(*row.best.bestPoints), medalTimes(*row.authorMs)) : Medal::none;
    return medalName(medal);
}

std::string authorText(const CircuitListRow& row)
{
    return row.authorMs ? secondsText(*row.authorMs) : "";
}

// A line's cells, the mark first; the last cell is not padded.
using Cells = std::array<std::string, 6>;

Cells cellsOf(const CircuitListRow& row, bool chosen)
{
    return {chosen ? chosenMark : otherMark, row.name, sizeText(row), bestText(row), medalText(row), authorText(row)};
}

// Each cell padded to its column's width, columns two blanks apart, no blanks at the end.
std::string joined(const Cells& cells, const Cells& widest)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        // The subtraction is unsigned, so widest must cover every cell passed with it; a longer
        // cell would wrap it to a huge count. The mark brings its own blank and needs no padding.
        if (i > 0 && i + 1 < cells.size())
            line.append(widest[i].size() - cells[i].size(), ' ').append(columnGap);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

Cells widestCells(const std::vector<CircuitListRow>& rows)
{
    // Starting from the headings keeps a column at least as wide as its title.
    Cells widest = headings;
    for (const CircuitListRow& row : rows) {
        // Measuring with chosen false is enough, as both marks are two characters.
        const Cells cells = cellsOf(row, false);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].size() > widest[i].size())
                widest[i] = cells[i];
    }
    return widest;
}

} // namespace

void CircuitList::choose(int step)
{
    // With no rows, rows.size() - 1 below would wrap.
    if (rows.empty())
        return;
    // Clamped before subtracting, as choice is unsigned: from row 1, a step of -3 takes off 1 and
    // stops at 0.
    if (step < 0)
        choice -= std::min(choice, static_cast<std::size_t>(-static_cast<long>(step)));
    else
        choice = std::min(choice + static_cast<std::size_t>(step), rows.size() - 1);
}

PictureSize pictureSize(const std::string& picture)
{
    PictureSize size;
    std::string_view rest(picture);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        size.columns = std::max(size.columns, end);
        ++size.rows;
        // Steps over the line break too, so one at the very end adds no row: "ab" and "abcd", each
        // with its break, give 4 columns and 2 rows.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return size;
}

std::vector<CircuitListRow> readCircuitList(const std::vector<Circuit>& circuits)
{
    std::vector<CircuitListRow> rows;
    for (const Circuit& circuit : circuits) {
        // The built-in circuit keeps no size of its own; its picture is its size.
        const PictureSize size =
            circuit.builtIn() ? pictureSize(circuit.picture) : PictureSize{circuit.columns, circuit.rows};
        rows.push_back({circuit.name, size.columns, size.rows, readTableBest(circuit.highScoreFile), circuit.authorMs});
    }
    return rows;
}

std::string circuitListHeading(const std::vector<CircuitListRow>& rows)
{
    return joined(headings, widestCells(rows));
}

std::vector<std::string> circuitListLines(const std::vector<CircuitListRow>& rows, std::size_t choice)
{
    const Cells widest = widestCells(rows);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.push_back(joined(cellsOf(rows[i], i == choice), widest));
    return lines;
}

std::string circuitListTitle(std::size_t choice, std::size_t count)
{
    return "CIRCUITS  " + std::to_string(choice + 1) + " of " + std::to_string(count);
}

RowRange circuitListInView(std::size_t count, std::size_t choice, std::size_t capacity)
{
    if (count <= capacity)
        return {0, count};
    // Puts half the capacity above the choice, held within the list at both ends. Of 10 rows with
    // room for 5, choice 6 gives {4, 9}; choice 9 would start at 7 but is held at 5.
    const std::size_t first = std::min(choice - std::min(choice, capacity / 2), count - capacity);
    return {first, first + capacity};
}

} // namespace tolvenkix
