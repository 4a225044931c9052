#include "circuit_list.hpp"

#include "medals.hpp"

#include <algorithm>
#include <string_view>

namespace tolvenkix {
namespace {

constexpr const char* chosenMark = "> ";
constexpr const char* otherMark = "  ";
constexpr const char* columnGap = "  ";
constexpr const char* noBest = "no best yet";
constexpr const char* unreadableTable = "table unreadable";

std::string sizeText(const CircuitListRow& row)
{
    return std::to_string(row.columns) + " x " + std::to_string(row.rows);
}

std::string bestText(const CircuitListRow& row)
{
    if (row.best.bestPoints)
        return "best " + secondsText(lapTimeOfPoints(*row.best.bestPoints));
    return row.best.problem.empty() ? noBest : unreadableTable;
}

std::string medalText(const CircuitListRow& row)
{
    if (!row.best.bestPoints)
        return "";
    const Medal medal =
        row.authorMs ? medalFor(lapTimeOfPoints(*row.best.bestPoints), medalTimes(*row.authorMs)) : Medal::none;
    return medalName(medal);
}

std::string authorText(const CircuitListRow& row)
{
    return row.authorMs ? "author " + secondsText(*row.authorMs) : "";
}

void appendPadded(std::string& line, const std::string& text, std::size_t width)
{
    line += text;
    line.append(width - text.size(), ' ');
    line += columnGap;
}

} // namespace

void CircuitList::choose(int step)
{
    if (rows.empty())
        return;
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

std::vector<std::string> circuitListLines(const std::vector<CircuitListRow>& rows, std::size_t choice)
{
    std::size_t nameWidth = 0;
    std::size_t sizeWidth = 0;
    std::size_t bestWidth = 0;
    std::size_t medalWidth = 0;
    for (const CircuitListRow& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        sizeWidth = std::max(sizeWidth, sizeText(row).size());
        bestWidth = std::max(bestWidth, bestText(row).size());
        medalWidth = std::max(medalWidth, medalText(row).size());
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CircuitListRow& row = rows[i];
        std::string line = i == choice ? chosenMark : otherMark;
        appendPadded(line, row.name, nameWidth);
        appendPadded(line, sizeText(row), sizeWidth);
        appendPadded(line, bestText(row), bestWidth);
        appendPadded(line, medalText(row), medalWidth);
        line += authorText(row);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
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
    const std::size_t first = std::min(choice - std::min(choice, capacity / 2), count - capacity);
    return {first, first + capacity};
}

} // namespace tolvenkix
